#!/usr/bin/env bash
# Puts a copy of the program on a small disk of its own (a tmpfs), writes the
# worked example as its "conf", fills the disk to the last byte and runs the
# full-disk test against it. Mounting needs root; elsewhere the test is skipped.
# Usage: full_disk.sh E2E_TESTS_EXE PROGRAM_DIR WORK_DIR
set -u
exe=$1 program=$2 disk=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: mounting the small disk needs root"
  exit 77
fi
mkdir -p "$disk"
mountpoint -q "$disk" && umount "$disk"
files=(Kalvos.exe orvane.dll lib/orvane.dll)
bytes=65536
for f in "${files[@]}"; do bytes=$((bytes + $(stat -c %s "$program/$f"))); done
if ! mount -t tmpfs -o "size=$bytes" kalvos-full-disk "$disk"; then
  echo "skipped: no tmpfs could be mounted"
  exit 77
fi
trap 'cd /; umount "$disk"' EXIT
mkdir -p "$disk/lib"
for f in "${files[@]}"; do cp "$program/$f" "$disk/$f" || exit 1; done
# The worked example: notepad.exe in C:\WINDOWS\, "%m", 100, 80, 420 x 360, Ctrl+Alt+R.
printf '\x01\x00\x00\x00%%m\x00notepad.exe\x00\x01\x00\x00\x00C:\\WINDOWS\\\x00\x01\x00\x00\x00' >"$disk/conf"
printf '\x64\x00\x00\x00\x50\x00\x00\x00\xa4\x01\x00\x00\x68\x01\x00\x00\x52\x06' >>"$disk/conf"
dd if=/dev/zero of="$disk/fill" bs=4096 2>/dev/null
dd if=/dev/zero of="$disk/fill-tail" bs=1 2>/dev/null
avail=$(df --output=avail -B1 "$disk" | tail -1 | tr -d ' ')
[ "$avail" = 0 ] || { echo "the disk is not full: $avail bytes free"; exit 1; }
KALVOS_FULL_DISK_FOLDER=$(winepath -w "$disk" 2>/dev/null) \
  wine "$exe" --gtest_also_run_disabled_tests --gtest_filter='E2EFullDisk.*'
