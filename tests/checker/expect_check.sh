#!/bin/sh
# Runs kalvos-check on one DLL and checks its exit code and that its report
# contains each given text.
# Usage: expect_check.sh EXIT_CODE DLL CHECKER... -- TEXT...
expected=$1
dll=$2
shift 2
checker=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    checker="$checker $1"
    shift
done
shift
# KALVOS_CHECK_SCRIPT: a script for --run, after the DLL.
report=$($checker "$dll" ${KALVOS_CHECK_SCRIPT:+"$KALVOS_CHECK_SCRIPT"} 2>&1)
code=$?
report=$(printf '%s\n' "$report" | tr -d '\r')
echo "$report"
failed=0
if [ "$code" -ne "$expected" ]; then
    echo "FAIL: exit code $code, expected $expected"
    failed=1
fi
for text in "$@"; do
    case "$report" in
        *"$text"*) ;;
        *) echo "FAIL: the report lacks: $text"; failed=1 ;;
    esac
done
exit $failed
