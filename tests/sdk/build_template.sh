#!/bin/sh
# Installs the program folder with its SDK, then builds the SDK's template as
# an author does: with CMake against the installed package, and with the
# README's plain compiler lines for C, C++ and Fortran.
# Usage: build_template.sh CMAKE BUILD_DIR WORK_DIR CC CXX FC
set -eu
cmake=$1
build=$2
work=$3
cc=$4
cxx=$5
fc=$6

rm -rf "$work"
mkdir -p "$work"
kalvos="$work/Kalvos"
"$cmake" --install "$build" --prefix "$kalvos" >"$work/install.log"
sdk="$kalvos/sdk"
for file in include/kalvos_plugin.h include/kalvos_field.h KalvosConfig.cmake KalvosConfigVersion.cmake mingw-i686.cmake README.md \
    template/CMakeLists.txt template/hello.c template/hello.kvs template/fortran/CMakeLists.txt \
    template/fortran/rk4.f90 template/fortran/rk4.kvs template/cpp/CMakeLists.txt template/cpp/notes.cpp \
    template/cpp/notes.kvs fortran/kalvos.f90 examples/CMakeLists.txt; do
    [ -f "$sdk/$file" ] || { echo "the installed SDK lacks $file"; exit 1; }
done
[ -f "$kalvos/kalvos-check.exe" ] || { echo "the program folder lacks kalvos-check.exe"; exit 1; }

# The template as it is, copied out of the program folder as an author starts.
cp -r "$sdk/template" "$work/hello"
# No build type named: the package's default.
"$cmake" -S "$work/hello" -B "$work/hello/build" -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-i686.cmake" \
    -DKalvos_DIR="$sdk"
# The build runs kalvos-check on the DLL after the link; its report shows here.
"$cmake" --build "$work/hello/build" --verbose
[ -f "$work/hello/build/hello.dll" ] || { echo "CMake built no hello.dll"; exit 1; }
[ -f "$work/hello/build/hello.kvs" ] || { echo "the build did not put hello.kvs beside hello.dll"; exit 1; }
sh "$(dirname "$0")/source_lines.sh" "$work/hello/build" hello.dll

# The same source as C++ through the package: its warnings-as-errors flags
# pass a correct C++ plug-in.
mkdir -p "$work/hello_cxx"
cp "$sdk/template/hello.c" "$work/hello_cxx/hello.cpp"
cp "$sdk/template/hello.kvs" "$work/hello_cxx/"
sed -e 's/project(hello C)/project(hello CXX)/' -e 's/hello\.c /hello.cpp /' "$sdk/template/CMakeLists.txt" \
    >"$work/hello_cxx/CMakeLists.txt"
"$cmake" -S "$work/hello_cxx" -B "$work/hello_cxx/build" -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-i686.cmake" \
    -DKalvos_DIR="$sdk" -DCMAKE_BUILD_TYPE=Release
"$cmake" --build "$work/hello_cxx/build" --verbose 2>&1 | tee "$work/hello_cxx/build.log"
grep -q -- "-Werror=missing-declarations" "$work/hello_cxx/build.log" \
    || { echo "the C++ build ran without -Werror=missing-declarations"; exit 1; }
[ -f "$work/hello_cxx/build/hello.dll" ] || { echo "CMake built no C++ hello.dll"; exit 1; }

# The README's one-line builds for C and C++ as written (with this build's
# compilers), on the template and on the canvas example, which draws with GDI.
readme_line() {  # folder, the README's compiler, this build's
    line=$(grep -m1 "^    $2 -shared" "$sdk/README.md" | sed -e "s|^ *$2 ||" -e "s|KALVOS/|$kalvos/|g")
    [ -n "$line" ] || { echo "sdk/README.md has no one-line build with $2"; exit 1; }
    (cd "$1" && eval "\"$3\" $line")
}
plain_dlls=""
# source | the folders of its C and its C++ build
while read -r source c_folder cxx_folder; do
    mkdir -p "$work/$c_folder" "$work/$cxx_folder"
    cp "$sdk/$source" "$work/$c_folder/hello.c"
    cp "$sdk/$source" "$work/$cxx_folder/hello.cpp"
    readme_line "$work/$c_folder" i686-w64-mingw32-gcc "$cc"
    readme_line "$work/$cxx_folder" i686-w64-mingw32-g++ "$cxx"
    plain_dlls="$plain_dlls $work/$c_folder/hello.dll $work/$cxx_folder/hello.dll"
done <<'SOURCES'
template/hello.c plain_c plain_cxx
examples/canvas.c plain_c_gdi plain_cxx_gdi
SOURCES
mkdir -p "$work/plain_fortran"
(cd "$work/plain_fortran" && "$fc" -shared -O2 -static -o rk4.dll "$sdk/fortran/kalvos.f90" "$sdk/template/fortran/rk4.f90" -lgdi32 -luser32)
for dll in "$work/hello/build/hello.dll" $plain_dlls "$work/plain_fortran/rk4.dll"; do
    wine "$kalvos/kalvos-check.exe" "$dll"
done

# The README's example (its first C block) is the template itself.
sed -n '/^```c$/,/^```$/{p;/^```$/q}' "$sdk/README.md" | sed '1d;$d' >"$work/readme-example.c"
if ! cmp -s "$work/readme-example.c" "$sdk/template/hello.c"; then
    echo "sdk/README.md's example differs from template/hello.c:"
    diff "$work/readme-example.c" "$sdk/template/hello.c"
    exit 1
fi
