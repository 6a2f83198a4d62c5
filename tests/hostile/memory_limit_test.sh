#!/usr/bin/env bash
# Under an address-space limit (ulimit -v) the run ends with one memory failure line and an
# empty standard error, in whichever phase memory runs out; a list of nothing but blank
# lines reserves no memory for records.
#
# Usage: memory_limit_test.sh BINARY GENERATOR
set -euo pipefail
binary=$1 generator=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the binary in working directory $1 with at most $2 MiB of address space.
run_limited() {
  (cd "$1" && ulimit -v $(($2 * 1024)) && exec "$binary" >"$scratch/stdout" 2>"$scratch/stderr")
}

"$generator" "$scratch/work" 100000 >/dev/null
memory_failures=0
for limit in 100 200 300 400 2000; do
  status=0
  run_limited "$scratch/work" "$limit" || status=$?
  [ ! -s "$scratch/stderr" ] || fail "$limit MiB: standard error: $(head -c 300 "$scratch/stderr")"
  if [ "$status" -eq 0 ]; then
    grep -qx '🔢 Buchungen: 100000' "$scratch/stdout" || fail "$limit MiB: $(cat "$scratch/stdout")"
    echo "$limit MiB: converted"
  else
    [ "$status" -eq 1 ] || fail "$limit MiB: exit status $status"
    [ "$(cat "$scratch/stdout")" = "❌ Nicht genug Arbeitsspeicher für diese Liste" ] ||
      fail "$limit MiB: $(head -c 300 "$scratch/stdout")"
    memory_failures=$((memory_failures + 1))
    echo "$limit MiB: one memory failure line"
  fi
done
[ "$memory_failures" -ge 3 ] || fail "only $memory_failures limits were tight enough to matter"

# 400 MiB of blank lines after the header: no records, and nothing reserved for them.
mkdir "$scratch/blank"
cp "$scratch/work/config.ini" "$scratch/blank/"
cp -r "$scratch/work/xsd" "$scratch/blank/"
{ head -n 1 "$scratch/work/mitglieder.tsv"; head -c $((400 << 20)) /dev/zero | tr '\0' '\n'; } \
  >"$scratch/blank/mitglieder.tsv"
status=0
run_limited "$scratch/blank" 1200 || status=$?
[ "$status" -eq 1 ] && [ ! -s "$scratch/stderr" ] &&
  [ "$(cat "$scratch/stdout")" = "❌ Keine Buchungen gefunden" ] ||
  fail "blank lines: status $status, $(head -c 300 "$scratch/stdout") $(head -c 300 "$scratch/stderr")"
echo "400 MiB of blank lines: Keine Buchungen gefunden"
echo ok
