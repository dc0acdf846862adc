#!/bin/sh
# The tests that --list names are the tests a run reports, in the same order,
# in its text and in its JUnit report, each name once.
# Usage: list_is_run.sh REPORT.xml COMMAND... (kalvos-check, with its emulator) -- PLUGIN.dll
report=$1
shift
command=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    command="$command \"$1\""
    shift
done
plugin=$2
listed=$(eval "$command --run --list" | tr -d '\r' | cut -d' ' -f1)
rm -f "$report"
ran=$(eval "$command --run --junit \"$report\" \"$plugin\"" | tr -d '\r' | sed -n 's/^\(PASS\|FAIL\|SKIP\) \([^ :]*\).*/\2/p')
reported=$(tr -d '\r' <"$report" | sed -n 's/.*<testcase classname="kalvos-check" name="\([^"]*\)".*/\1/p')
failed=0
echo "listed:" $listed
echo "ran:" $ran
echo "reported:" $reported
[ -n "$listed" ] || { echo "FAIL: --list names no test"; failed=1; }
[ "$listed" = "$ran" ] || { echo "FAIL: the run's result lines are not the listed tests"; failed=1; }
[ "$listed" = "$reported" ] || { echo "FAIL: the JUnit report's test cases are not the listed tests"; failed=1; }
[ "$(printf '%s\n' $listed | sort -u | wc -l)" -eq "$(printf '%s\n' $listed | wc -l)" ] \
    || { echo "FAIL: a name is listed twice"; failed=1; }
exit $failed
