#!/bin/sh
# Builds the installed Fortran template in Debug and in RelWithDebInfo and
# checks the compile lines of its sources: -Wall in both, the run-time checks
# and floating-point traps only in Debug. Needs build_template.sh's install.
# Usage: fortran_build_modes.sh CMAKE WORK_DIR
set -u
cmake=$1
work=$2
sdk="$work/Kalvos/sdk"
failed=0
for mode in Debug RelWithDebInfo; do
    project="$work/fortran_$mode"
    rm -rf "$project"
    cp -r "$sdk/template/fortran" "$project"
    "$cmake" -S "$project" -B "$project/build" -DCMAKE_TOOLCHAIN_FILE="$sdk/mingw-i686.cmake" -DKalvos_DIR="$sdk" \
        -DCMAKE_BUILD_TYPE=$mode -DKALVOS_CHECK_AFTER_LINK=OFF >"$project/configure.log" 2>&1 \
        || { cat "$project/configure.log"; echo "FAIL: $mode: configure failed"; exit 1; }
    output=$(LC_ALL=C "$cmake" --build "$project/build" --verbose 2>&1) || { echo "$output"; echo "FAIL: $mode: build failed"; exit 1; }
    line=$(printf '%s\n' "$output" | grep -e 'gfortran.* -c .*rk4\.f90' | head -n 1)
    echo "$mode: $line"
    case "$output" in
        *Warning:*) echo "FAIL: $mode: the template builds with warnings"; failed=1 ;;
    esac
    case "$line" in *" -Wall"*) ;; *) echo "FAIL: $mode: no -Wall"; failed=1 ;; esac
    for flag in " -g" " -fcheck=all" " -ffpe-trap=invalid,zero,overflow"; do
        case "$mode:$line" in
            Debug:*"$flag"*) ;;
            Debug:*) echo "FAIL: Debug: no$flag"; failed=1 ;;
        esac
    done
    case "$mode:$line" in
        RelWithDebInfo:*-fcheck*|RelWithDebInfo:*-ffpe-trap*) echo "FAIL: RelWithDebInfo has Debug's checks"; failed=1 ;;
    esac
done
exit $failed
