#!/bin/sh
# The tests that --list names are the tests a run reports, in the same order,
# in its text and in its JUnit report, each name once.
# Usage: list_is_run.sh REPORT.xml PLUGIN.dll COMMAND... (kalvos-check, after its emulator if any)
report=$1
plugin=$2
shift 2
listed=$("$@" --run --list | tr -d '\r' | cut -d' ' -f1)
rm -f "$report"
ran=$("$@" --run --junit "$report" "$plugin" | tr -d '\r' | sed -n 's/^\(PASS\|FAIL\|SKIP\) \([^ :]*\).*/\2/p')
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
