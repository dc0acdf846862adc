#!/bin/sh
# A plug-in built as the SDK builds it by default carries the debug
# information that turns a crash box's module+offset into a source line:
# addr2line, from the project's own toolchain, names the file and line of
# each DLL's KalvosH_Command.
# Usage: source_lines.sh BUILD_DIR DLL...
set -u
build=$1
shift
tool() { sed -n "s/^CMAKE_$1:FILEPATH=//p" "$build/CMakeCache.txt"; }
nm=$(tool NM)
addr2line=$(tool ADDR2LINE)
[ -n "$nm" ] && [ -n "$addr2line" ] || { echo "FAIL: no nm or addr2line in $build/CMakeCache.txt"; exit 1; }
status=0
for dll in "$@"; do
    address=$("$nm" "$build/$dll" | awk '$3 == "_KalvosH_Command" {print "0x" $1}')
    [ -n "$address" ] || { echo "FAIL $dll: no KalvosH_Command"; status=1; continue; }
    place=$("$addr2line" -e "$build/$dll" "$address")
    case $place in
        *.c:[1-9]* | *.cpp:[1-9]* | *.f90:[1-9]*) echo "ok $dll: KalvosH_Command at $address is $place" ;;
        *) echo "FAIL $dll: KalvosH_Command at $address is \"$place\": no source line"; status=1 ;;
    esac
done
exit $status
