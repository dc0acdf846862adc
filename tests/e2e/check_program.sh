#!/bin/sh
# The delivered programs are 32-bit Windows executables of the right subsystem
# and need no DLL beyond the system's and msvcrt.
objdump=$1 program=$2 status=0
check() {  # file, subsystem text
  header=$("$objdump" -p "$program/$1") || { echo "FAIL $1: not readable"; status=1; return; }
  echo "$header" | grep -q 'file format pei-i386' || { echo "FAIL $1: not PE32 i386"; status=1; }
  echo "$header" | grep -q "Subsystem.*($2)" || { echo "FAIL $1: subsystem is not $2"; status=1; }
  for dll in $(echo "$header" | sed -n 's/^\tDLL Name: //p'); do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
      kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|comdlg32.dll|shell32.dll|msvcrt.dll|opengl32.dll|glu32.dll|advapi32.dll) ;;
      *) echo "FAIL $1: depends on $dll"; status=1 ;;
    esac
  done
}
check Kalvos.exe "Windows GUI"
[ $status -eq 0 ] && echo "Kalvos.exe: PE32 i386 Windows GUI, system DLLs and msvcrt only"
check kalvos-setup.exe "Windows GUI"
check kalvos-run.exe "Windows CUI"
"$objdump" -h "$program/kalvos-setup.exe" | grep -q '\.rsrc' && { echo "FAIL kalvos-setup.exe: has resources"; status=1; }
# The fault guard registers an exception handler of the program's own: Windows
# refuses it in an image marked NO_SEH or with a safe-handler table.
for exe in Kalvos.exe kalvos-run.exe; do
  header=$("$objdump" -p "$program/$exe")
  echo "$header" | grep -q 'NO_SEH' && { echo "FAIL $exe: marked NO_SEH"; status=1; }
  echo "$header" | grep -q '^Entry a 00000000 00000000 Load Configuration Directory' \
    || { echo "FAIL $exe: has a load configuration, which may hold a safe-handler table"; status=1; }
done
exit $status
