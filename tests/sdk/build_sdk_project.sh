#!/bin/sh
# Builds a project of the installed SDK (the Fortran template, the examples)
# as an author does: copied out of the program folder, configured with the
# SDK's toolchain file and package and no build type, built. Needs the program
# folder that build_template.sh installs. Checks that each named file is in
# the build folder, and that each DLL among them leads addr2line to its source.
# Usage: build_sdk_project.sh CMAKE WORK_DIR SDK_SUBFOLDER NAME FILE...
set -eu
cmake=$1
work=$2
from=$3
name=$4
shift 4
sdk="$work/Kalvos/sdk"
[ -d "$sdk/$from" ] || { echo "the installed SDK lacks $from"; exit 1; }
rm -rf "$work/$name"
cp -r "$sdk/$from" "$work/$name"
"$cmake" -S "$work/$name" -B "$work/$name/build" -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-i686.cmake" \
    -DKalvos_DIR="$sdk"
# kalvos-check runs after every link; its reports show here.
"$cmake" --build "$work/$name/build" --verbose
for file in "$@"; do
    [ -f "$work/$name/build/$file" ] || { echo "the build folder lacks $file"; exit 1; }
done
dlls=$(for file in "$@"; do case $file in *.dll) echo "$file" ;; esac; done)
sh "$(dirname "$0")/source_lines.sh" "$work/$name/build" $dlls
# The project's own tests (kalvos_add_plugin_test), as its author runs them.
if grep -q add_test "$work/$name/build/CTestTestfile.cmake" 2>/dev/null; then
    (cd "$work/$name/build" && "$(dirname "$cmake")/ctest" -j 3 --output-on-failure)
fi
