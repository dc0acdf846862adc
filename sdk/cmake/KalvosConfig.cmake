# The Kalvos plug-in SDK as a CMake package.
#
#   find_package(Kalvos REQUIRED)       # -DKalvos_DIR=<program folder>/sdk
#   kalvos_add_plugin(hello SOURCES hello.c)
#
# Kalvos::sdk carries the include folder of kalvos_plugin.h.
# kalvos_add_plugin(NAME SOURCES file... [SCRIPTS file.kvs...] [OUTPUT_NAME name]
#                   [NO_CHECK]) makes
# a plug-in DLL as the host needs it: 32-bit, named NAME.dll without a "lib"
# prefix, on msvcrt with libgcc, libstdc++ and (for Fortran) libgfortran and
# libquadmath linked in statically, and checked with kalvos-check after every
# link. Fortran sources compile with -Wall, and in a Debug build also with
# -g -fcheck=all -ffpe-trap=invalid,zero,overflow. C and C++ sources compile
# with -Wall -Wextra and fail on a function defined without a declaration
# before it: an entry point whose signature
# differs from its prototype in kalvos_plugin.h is a C++ overload that is
# never exported, and this is how the build catches it. SCRIPTS are copied
# beside the DLL after every build, so Kalvos.exe can open them from there.
#
# A project that names no build type (and whose generator has one at a time)
# builds RelWithDebInfo: optimised, with the debug information through which
# addr2line turns a crash box's module+offset into a source line, with no
# rebuild. -DCMAKE_BUILD_TYPE=Release or Debug chooses otherwise.
#
# kalvos_add_plugin_test(TARGET [SCRIPT file.kvs] [NAME test] [OPTIONS option...])
# registers a ctest test, TARGET_validate unless NAME says otherwise, that
# runs the validator on the built DLL: kalvos-check --run loads it, sends it
# the script's lines and odd command lines, loads and unloads it 50 times,
# and fails on a fault, a hang, a leak or a reply that does not outlive its
# call. It runs through CMAKE_CROSSCOMPILING_EMULATOR (wine on Linux, as
# the SDK's toolchain file sets it; nothing on Windows). The test also writes
# TARGET_validate.xml, a JUnit report, into the build folder. OPTIONS go to
# kalvos-check as they are, such as --timeout 60 or --filter words.

get_filename_component(KALVOS_SDK_DIR "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
get_filename_component(KALVOS_PROGRAM_FOLDER "${KALVOS_SDK_DIR}/.." ABSOLUTE)
set(KALVOS_CHECK_EXECUTABLE "${KALVOS_PROGRAM_FOLDER}/kalvos-check.exe")
get_property(KALVOS_MULTI_CONFIG GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT KALVOS_MULTI_CONFIG AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Debug, Release, RelWithDebInfo or MinSizeRel" FORCE)
endif()
option(KALVOS_CHECK_AFTER_LINK "Run kalvos-check on every plug-in after it is linked" ON)

if(NOT TARGET Kalvos::sdk)
  add_library(Kalvos::sdk INTERFACE IMPORTED)
  set_target_properties(Kalvos::sdk PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${KALVOS_SDK_DIR}/include")
endif()

function(kalvos_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_CHECK" "OUTPUT_NAME" "SOURCES;SCRIPTS")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "kalvos_add_plugin(${name}): give the sources after SOURCES")
  endif()
  if(NOT WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    message(FATAL_ERROR "Kalvos plug-ins are 32-bit Windows DLLs. Configure with the SDK's toolchain file "
      "(-DCMAKE_TOOLCHAIN_FILE=${KALVOS_SDK_DIR}/mingw-i686.cmake) or, with Visual Studio, -A Win32.")
  endif()

  # A Fortran plug-in gets the SDK's module kalvos compiled in, its .mod
  # files in a folder of their own so that plug-ins of one project do not share them.
  set(fortran_sources ${arg_SOURCES})
  list(FILTER fortran_sources INCLUDE REGEX "\\.([fF]|[fF]90|[fF]95|[fF]03|[fF]08)$")
  if(fortran_sources)
    list(APPEND arg_SOURCES "${KALVOS_SDK_DIR}/fortran/kalvos.f90")
  endif()

  add_library(${name} SHARED ${arg_SOURCES})
  if(fortran_sources)
    set_target_properties(${name} PROPERTIES Fortran_MODULE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${name}_modules")
  endif()
  target_link_libraries(${name} PRIVATE Kalvos::sdk)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll")
  if(arg_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${arg_OUTPUT_NAME})
  endif()
  # The field and drawing helpers (kalvos_field.h, module kalvos) call GDI and
  # USER; CMake links both for C and C++ by itself, not for Fortran.
  target_link_libraries(${name} PRIVATE gdi32 user32)
  if(NOT MSVC)
    # Fortran: warnings always; in a Debug build, debug information, run-time
    # checks (bounds, pointers, arguments) and traps on invalid, zero-divide
    # and overflow.
    target_compile_options(${name} PRIVATE
      $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Werror=missing-declarations>
      $<$<COMPILE_LANGUAGE:C>:-Werror=missing-prototypes>
      $<$<COMPILE_LANGUAGE:Fortran>:-Wall>
      $<$<AND:$<COMPILE_LANGUAGE:Fortran>,$<CONFIG:Debug>>:-g -fcheck=all -ffpe-trap=invalid,zero,overflow>)
  endif()
  if(MSVC)
    # MSVC has no msvcrt of its own to link: the static runtime keeps the DLL
    # free of runtime DLLs, and its FILE streams must not reach the host.
    set_target_properties(${name} PROPERTIES MSVC_RUNTIME_LIBRARY "MultiThreaded")
  else()
    # mingw-w64 links msvcrt; everything else of the toolchain goes in statically.
    # -static alone also takes libquadmath, for which gfortran has no flag of its own.
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
    if(CMAKE_Fortran_COMPILER_LOADED)
      target_link_options(${name} PRIVATE $<$<LINK_LANGUAGE:Fortran>:-static-libgfortran>)
    endif()
  endif()

  foreach(script IN LISTS arg_SCRIPTS)
    get_filename_component(script "${script}" ABSOLUTE)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${script}" "$<TARGET_FILE_DIR:${name}>"
      VERBATIM)
  endforeach()

  if(NOT KALVOS_CHECK_AFTER_LINK OR arg_NO_CHECK)
    return()
  endif()
  if(CMAKE_HOST_WIN32)
    set(check "${KALVOS_CHECK_EXECUTABLE}")
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(check ${CMAKE_CROSSCOMPILING_EMULATOR} "${KALVOS_CHECK_EXECUTABLE}")
  else()
    message(STATUS "kalvos_add_plugin(${name}): no way to run kalvos-check here; set CMAKE_CROSSCOMPILING_EMULATOR")
    return()
  endif()
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${check} "$<TARGET_FILE:${name}>"
    COMMENT "kalvos-check ${name}"
    VERBATIM)
endfunction()

function(kalvos_add_plugin_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCRIPT;NAME" "OPTIONS")
  if(NOT TARGET ${target})
    message(FATAL_ERROR "kalvos_add_plugin_test(${target}): no such target; make it with kalvos_add_plugin first")
  endif()
  set(test_name ${target}_validate)
  if(arg_NAME)
    set(test_name ${arg_NAME})
  endif()
  if(CMAKE_HOST_WIN32)
    set(check "${KALVOS_CHECK_EXECUTABLE}")
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(check ${CMAKE_CROSSCOMPILING_EMULATOR} "${KALVOS_CHECK_EXECUTABLE}")
  else()
    message(WARNING "kalvos_add_plugin_test(${target}): no way to run kalvos-check here; "
      "set CMAKE_CROSSCOMPILING_EMULATOR (the SDK's toolchain file sets it to wine)")
    return()
  endif()
  set(script)
  if(arg_SCRIPT)
    get_filename_component(script "${arg_SCRIPT}" ABSOLUTE)
  endif()
  add_test(NAME ${test_name}
    COMMAND ${check} --run --junit "${CMAKE_CURRENT_BINARY_DIR}/${test_name}.xml" ${arg_OPTIONS}
      "$<TARGET_FILE:${target}>" ${script}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${test_name} PROPERTIES TIMEOUT 600)
endfunction()
