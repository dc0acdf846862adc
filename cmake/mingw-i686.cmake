# Cross toolchain: 32-bit Windows with mingw-w64 (posix thread model), tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# Without this, a Fortran project would pick up the build machine's own gfortran
# (f95) and fail at the link with a 64-bit Linux object.
find_program(KALVOS_MINGW_FORTRAN i686-w64-mingw32-gfortran)
if(KALVOS_MINGW_FORTRAN)
  set(CMAKE_Fortran_COMPILER ${KALVOS_MINGW_FORTRAN})
else()
  # Not installed: a Fortran project then stops naming it; C and C++ ones never look.
  set(CMAKE_Fortran_COMPILER i686-w64-mingw32-gfortran)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
