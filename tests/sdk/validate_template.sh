#!/bin/sh
# Runs ctest in the template's build folder as an author does: the test that
# kalvos_add_plugin_test registered runs the validator on hello.dll with
# hello.kvs and leaves its JUnit report. Needs build_template.sh's build.
# Usage: validate_template.sh CTEST WORK_DIR
set -u
ctest=$1
build="$2/hello/build"
report=$("$ctest" --test-dir "$build" -V 2>&1)
code=$?
report=$(printf '%s\n' "$report" | tr -d '\r')
printf "%s\n" "$report"
failed=0
[ "$code" -eq 0 ] || { echo "FAIL: ctest in the template's build folder exited with $code"; failed=1; }
for text in "hello_validate.xml" "PASS script (3 lines, 4 passes, slowest command " "PASS load-unload (50 cycles)" \
    "the plug-in passed" "100% tests passed"; do
    case "$report" in
        *"$text"*) ;;
        *) echo "FAIL: the output lacks: $text"; failed=1 ;;
    esac
done
grep -q '<testcase classname="kalvos-check" name="script"' "$build/hello_validate.xml" 2>/dev/null \
    || { echo "FAIL: no JUnit report with the script test in $build/hello_validate.xml"; failed=1; }
exit $failed
