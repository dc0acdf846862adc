#!/bin/sh
# Packs the ZIP as tools/package.sh does, into a folder of its own, and checks
# that it holds the program folder and the SDK.
# Usage: check_package.sh CPACK BUILD_DIR WORK_DIR
set -eu
cpack=$1
build=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log"
zip=$(ls "$work"/Kalvos-*-win32.zip)
listing=$(cmake -E tar tf "$zip")
top=$(basename "$zip" .zip)
failed=0
for file in Kalvos.exe orvane.dll lib/orvane.dll Pravix.dll debug.dll kalvos-check.exe kalvos-check-cpp.dll \
    kalvos-check-fortran.dll kalvos-run.exe intro.kvs manual.htm sdk/template/cpp/notes.cpp \
    sdk/README.md sdk/include/kalvos_plugin.h sdk/include/kalvos_field.h sdk/KalvosConfig.cmake sdk/KalvosConfigVersion.cmake \
    sdk/mingw-i686.cmake sdk/template/CMakeLists.txt sdk/template/hello.c sdk/template/hello.kvs \
    sdk/fortran/kalvos.f90 sdk/template/fortran/CMakeLists.txt sdk/template/fortran/rk4.f90 \
    sdk/template/fortran/rk4.kvs sdk/examples/CMakeLists.txt sdk/examples/canvas.c sdk/examples/canvas.kvs \
    sdk/examples/older_interface.c sdk/examples/older_interface.kvs sdk/examples/plot/plot_plugin.cpp \
    sdk/examples/plot.kvs sdk/examples/plot.dat sdk/examples/heat.f90 sdk/examples/image.c; do
    if ! printf '%s\n' "$listing" | grep -qx "$top/$file"; then
        echo "FAIL: $zip lacks $top/$file"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "ok   $zip holds the program folder and the SDK"
exit $failed
