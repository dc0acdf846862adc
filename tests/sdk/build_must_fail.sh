#!/bin/sh
# Builds one mistaken source with kalvos_add_plugin against the installed SDK:
# the build must fail, and its output must contain each given text.
# Usage: build_must_fail.sh CMAKE WORK_DIR SOURCE TEXT...
set -u
cmake=$1
work=$2
source=$3
shift 3
sdk="$work/Kalvos/sdk"
name=$(basename "$source" | tr . _)
project="$work/mistake_$name"
rm -rf "$project"
mkdir -p "$project"
cp "$source" "$project/"
languages="C CXX"
case "$source" in
    *.f90) languages=Fortran ;;
esac
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(mistake $languages)
find_package(Kalvos 1 REQUIRED)
kalvos_add_plugin(mistake SOURCES $(basename "$source"))
CMAKE
"$cmake" -S "$project" -B "$project/build" -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-i686.cmake" -DKalvos_DIR="$sdk" \
    >"$project/configure.log" 2>&1 || { cat "$project/configure.log"; echo "FAIL: configure failed"; exit 1; }
output=$(LC_ALL=C "$cmake" --build "$project/build" 2>&1)
code=$?
echo "$output"
failed=0
if [ "$code" -eq 0 ]; then
    echo "FAIL: the build passed"
    failed=1
fi
for text in "$@"; do
    case "$output" in
        *"$text"*) ;;
        *) echo "FAIL: the build output lacks: $text"; failed=1 ;;
    esac
done
exit $failed
