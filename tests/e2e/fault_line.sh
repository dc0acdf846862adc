#!/bin/sh
# The place a fault box gives as module+offset, plus the DLL's image base, is
# the faulting source line for addr2line. kalvos-run runs a script that makes
# the fixture fault and prints the box; each kind must land on its own line.
# Usage: fault_line.sh WINE PROGRAM_DIR FIXTURE_DIR OBJDUMP ADDR2LINE SOURCE
wine=$1 program=$2 fixtures=$3 objdump=$4 addr2line=$5 source=$6
folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
cp "$program/kalvos-run.exe" "$program/orvane.dll" "$fixtures/fx_fault.dll" "$folder/" || exit 1
base=$("$objdump" -p "$folder/fx_fault.dll" | awk '/^ImageBase/ {print $2}')
status=0
# kind | text of the faulting source line
while IFS='|' read -r kind statement; do
  [ -n "$kind" ] || continue
  printf 'fx_fault.dll\r\nKalvos Script Commands\r\nfault %s\r\n' "$kind" >"$folder/fault.kvs"
  (cd "$folder" && "$wine" ./kalvos-run.exe fault.kvs >/dev/null 2>"$folder/box.txt")
  offset=$(sed -n 's/^Address: fx_fault\.dll+0x\([0-9A-Fa-f]*\).*/\1/p' "$folder/box.txt" | head -1)
  if [ -z "$offset" ]; then
    echo "FAIL $kind: no module+offset in the box:"; cat "$folder/box.txt"; status=1; continue
  fi
  address=$(printf '0x%x' $((0x$base + 0x$offset)))
  place=$("$addr2line" -e "$folder/fx_fault.dll" "$address")
  line=$(echo "$place" | sed -n 's/.*:\([0-9][0-9]*\).*/\1/p')
  text=$([ -n "$line" ] && sed -n "${line}p" "$source")
  case $text in
    *"$statement"*) echo "ok $kind: fx_fault.dll+0x$offset is $place: $text" ;;
    *) echo "FAIL $kind: fx_fault.dll+0x$offset is $place, \"$text\", not \"$statement\""; status=1 ;;
  esac
done <<'CASES'
av|*(volatile int*)0 = 1;
div|one = one / zero;
ill|ud2
CASES
exit $status
