# Compiler and linker settings shared by every target.
if(MSVC)
  add_compile_options(/W4)
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

if(WIN32)
  # One shared msvcrt for host, plug-ins and base library; everything else static,
  # so the program folder needs no toolchain DLLs.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)
  add_link_options(-static -static-libgcc -static-libstdc++)
elseif(KALVOS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Options of a source that uses SSE2 while its program runs without it.
# 32-bit Windows keeps the stack 4-byte aligned, SSE2 spills need 16.
set(KALVOS_SSE2_OPTIONS -msse2)
if(WIN32)
  list(APPEND KALVOS_SSE2_OPTIONS -mstackrealign)
endif()
# The same for AVX2, whose spills need 32.
set(KALVOS_AVX2_OPTIONS -mavx2)
if(WIN32)
  list(APPEND KALVOS_AVX2_OPTIONS -mstackrealign)
endif()

# A Windows GUI program placed in the program folder.
function(kalvos_program_output target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${KALVOS_PROGRAM_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${KALVOS_PROGRAM_DIR})
endfunction()

# A plug-in DLL: no "lib" prefix, exports exactly what it marks.
function(kalvos_plugin target output_name)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
