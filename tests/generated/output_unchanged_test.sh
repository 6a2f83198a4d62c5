#!/usr/bin/env bash
# Converts a generated list of 500 records and compares the output with the checked-in
# fingerprint: every change of speed or memory must leave the file byte for byte the same.
# The document itself is kept beside the fingerprint (compressed), so that a failure shows
# the first lines that differ.
set -euo pipefail
lastschrift=$1 generator=$2 expected=$3 expected_document=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
gzip -dc "$expected_document" >"$scratch/expected.xml"
stored=$(cd "$scratch" && sha256sum expected.xml | cut -d' ' -f1)
[ "$stored" = "$(cut -d' ' -f1 "$expected")" ] ||
  { echo "$expected_document does not hold the document of $expected"; exit 1; }
"$generator" "$scratch/work" 500 >/dev/null
(cd "$scratch/work" && "$lastschrift" >"$scratch/stdout" 2>"$scratch/stderr")
[ ! -s "$scratch/stderr" ] || { cat "$scratch/stderr"; exit 1; }
grep -qx '🔢 Buchungen: 500' "$scratch/stdout" || { cat "$scratch/stdout"; exit 1; }
actual=$(cd "$scratch/work" && sha256sum output/lastschrift.xml)
if [ "$actual" != "$(cat "$expected")" ]; then
  echo "output changed: $actual"
  diff -u "$scratch/expected.xml" "$scratch/work/output/lastschrift.xml" | head -n 40
  exit 1
fi
echo ok
