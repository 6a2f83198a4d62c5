#!/usr/bin/env bash
# Converts a generated list of 500 records and compares the output with the checked-in
# fingerprint: every change of speed or memory must leave the file byte for byte the same.
set -euo pipefail
lastschrift=$1 generator=$2 expected=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$generator" "$scratch" 500 >/dev/null
(cd "$scratch" && "$lastschrift" >"$scratch/stdout" 2>"$scratch/stderr")
[ ! -s "$scratch/stderr" ] || { cat "$scratch/stderr"; exit 1; }
grep -qx '🔢 Buchungen: 500' "$scratch/stdout" || { cat "$scratch/stdout"; exit 1; }
actual=$(cd "$scratch" && sha256sum output/lastschrift.xml)
[ "$actual" = "$(cat "$expected")" ] || { echo "output changed: $actual"; exit 1; }
echo ok
