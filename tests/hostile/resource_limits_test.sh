#!/usr/bin/env bash
# Limits the system sets on the process end the run with one line, like any other failure:
# a file-size limit (ulimit -f, systemd's LimitFSIZE) makes the write fail with "Datei zu
# groß", and a CPU-time limit (ulimit -t) is met like SIGTERM. Each time the earlier output
# file stays as it was, nothing else is left beside it and standard error stays empty.
#
# Usage: resource_limits_test.sh BINARY GENERATOR
set -euo pipefail
binary=$1 generator=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$generator" "$scratch/work" 300000 >/dev/null
mkdir "$scratch/work/output"
echo "<alt/>" >"$scratch/work/output/lastschrift.xml"

# Runs the binary under the ulimit option $1 with value $2 and expects the line $3.
expect_line() {
  local status=0
  (cd "$scratch/work" && ulimit "$1" "$2" && exec "$binary" >"$scratch/stdout" 2>"$scratch/stderr") ||
    status=$?
  [ "$status" -eq 1 ] || fail "ulimit $1 $2: exit status $status"
  [ ! -s "$scratch/stderr" ] || fail "ulimit $1 $2: standard error $(head -c 300 "$scratch/stderr")"
  [ "$(cat "$scratch/stdout")" = "$3" ] || fail "ulimit $1 $2: $(head -c 300 "$scratch/stdout")"
  [ "$(cat "$scratch/work/output/lastschrift.xml")" = "<alt/>" ] || fail "ulimit $1 $2: the earlier file changed"
  [ "$(ls -A "$scratch/work/output")" = lastschrift.xml ] ||
    fail "ulimit $1 $2: output holds $(ls -A "$scratch/work/output")"
  echo "ulimit $1 $2: $3"
}

# 1 MiB of the 300 MB document, in 1024-byte blocks.
expect_line -f 1024 "❌ Ausgabedatei output/lastschrift.xml kann nicht geschrieben werden: Datei zu groß"
# A soft limit of one second sends SIGXCPU long before the conversion is done.
expect_line -St 1 "❌ Abgebrochen durch das Signal SIGXCPU (Rechenzeit überschritten)"
echo ok
