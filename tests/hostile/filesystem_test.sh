#!/usr/bin/env bash
# Real file-system faults under the output file, on a small tmpfs: a disk that fills up at
# several points of the write and a disk remounted read-only. Each run ends with one
# failure line and exit status 1, the earlier file stays byte for byte, and nothing else is
# left on the disk. Mounting needs root; elsewhere the test is skipped with a note.
#
# Usage: filesystem_test.sh BINARY GENERATOR
set -euo pipefail
binary=$1 generator=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: mounting a tmpfs needs root; full and read-only disks not tested"
  exit 77
fi
scratch=$(mktemp -d)
disk=$scratch/work/disk
cleanup() {
  mountpoint -q "$disk" && umount "$disk"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$generator" "$scratch/work" 2000 >/dev/null
sed -i 's|^OUT_FILE *=.*|OUT_FILE = disk/lastschrift.xml|' "$scratch/work/config.ini"
mkdir "$disk"
(cd "$scratch/work" && "$binary" >/dev/null)  # the size of the document, from a normal run
size=$(stat -c %s "$scratch/work/disk/lastschrift.xml")
rm "$scratch/work/disk/lastschrift.xml"
head -c 100000 /dev/urandom >"$scratch/earlier"

# Mounts a fresh tmpfs that holds the earlier file (25 pages) and $1 more bytes, rounded
# down to whole pages.
mount_disk() {
  mountpoint -q "$disk" && umount "$disk"
  mount -t tmpfs -o size=$(((25 + $1 / 4096) * 4096)),mode=755 tmpfs "$disk" || {
    echo "SKIP: cannot mount a tmpfs here"
    exit 77
  }
  cp "$scratch/earlier" "$disk/lastschrift.xml"
}

expect_failure() {
  local what=$1 reason=$2 status=0
  (cd "$scratch/work" && "$binary" >"$scratch/stdout" 2>"$scratch/stderr") || status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status"
  [ ! -s "$scratch/stderr" ] || fail "$what: standard error $(cat "$scratch/stderr")"
  [ "$(cat "$scratch/stdout")" = "❌ Ausgabedatei disk/lastschrift.xml kann nicht geschrieben werden: $reason" ] ||
    fail "$what: $(cat "$scratch/stdout")"
  cmp -s "$scratch/earlier" "$disk/lastschrift.xml" || fail "$what: the earlier file changed"
  [ "$(ls -A "$disk")" = lastschrift.xml ] ||
    fail "$what: the disk holds $(ls -A "$disk")"
  echo "$what: one line, earlier file intact, nothing left"
}

for free in 0 16384 262144 $((size - 4096)); do
  mount_disk "$free"
  expect_failure "disk full after $free of $size bytes" "kein Platz mehr auf dem Datenträger"
done

mount_disk $((size + 65536))
(cd "$scratch/work" && "$binary" >"$scratch/stdout") || fail "enough room: $(cat "$scratch/stdout")"
[ "$(stat -c %s "$disk/lastschrift.xml")" = "$size" ] || fail "enough room: the file is incomplete"
echo "enough room: converted"

mount_disk $((size + 65536))
mount -o remount,ro "$disk"
expect_failure "read-only disk" "Dateisystem ist schreibgeschützt"
echo ok
