#!/usr/bin/env bash
# When standard output cannot take the lines (a full disk, a pipe nobody reads, a closed
# descriptor) the run ends with exit status 1, never with 0 and never killed by SIGPIPE.
#
# Usage: stdout_unwritable_test.sh BINARY SOURCE_DIR
set -euo pipefail
binary=$1 source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp -r "$source_dir/examples/." "$scratch/good"
rm -rf "$scratch/good/output"
mkdir "$scratch/bad"  # no config.ini: a failure line

# A pipe whose reading end is closed before the program starts.
run_into_closed_pipe() {
  python3 - "$binary" "$1" <<'PYTHON'
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)
result = subprocess.run([sys.argv[1]], cwd=sys.argv[2], stdout=write_end, stderr=subprocess.PIPE)
sys.stderr.buffer.write(result.stderr)
sys.exit(128 - result.returncode if result.returncode < 0 else result.returncode)
PYTHON
}

for work in good bad; do
  for target in full pipe closed; do
    status=0
    case $target in
      full) (cd "$scratch/$work" && "$binary" >/dev/full 2>"$scratch/stderr") || status=$? ;;
      pipe) run_into_closed_pipe "$scratch/$work" 2>"$scratch/stderr" || status=$? ;;
      closed) (cd "$scratch/$work" && "$binary" >&- 2>"$scratch/stderr") || status=$? ;;
    esac
    [ "$status" -eq 1 ] || fail "$work run into $target standard output: exit status $status"
    [ ! -s "$scratch/stderr" ] || fail "$work run into $target: $(cat "$scratch/stderr")"
    echo "$work run, standard output $target: exit status 1"
  done
done
# The good run still wrote its file: only the report could not be shown.
[ -s "$scratch/good/output/lastschrift.xml" ] || fail "the good run wrote no file"
echo ok
