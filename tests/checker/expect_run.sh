#!/bin/sh
# Runs a command and checks its exit code and that its output (and, with
# --file, that file) contains each given text; a text that starts with "!"
# must not be there.
# Usage: expect_run.sh EXIT_CODE [--file PATH] -- COMMAND... -- TEXT...
expected=$1
shift
file=""
if [ "$1" = "--file" ]; then
    file=$2
    shift 2
fi
shift
command=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    command="$command \"$1\""
    shift
done
shift
[ -n "$file" ] && rm -f "$file"
report=$(eval "$command" 2>&1)
code=$?
if [ -n "$file" ]; then
    [ -f "$file" ] && report="$report
$(cat "$file")"
fi
report=$(printf '%s\n' "$report" | tr -d '\r')
echo "$report"
failed=0
if [ "$code" -ne "$expected" ]; then
    echo "FAIL: exit code $code, expected $expected"
    failed=1
fi
for text in "$@"; do
    case "$text" in
        !*)
            case "$report" in
                *"${text#!}"*) echo "FAIL: the report has: ${text#!}"; failed=1 ;;
            esac ;;
        *)
            case "$report" in
                *"$text"*) ;;
                *) echo "FAIL: the report lacks: $text"; failed=1 ;;
            esac ;;
    esac
done
exit $failed
