#!/usr/bin/env bash
# tools/check-layers on a small tree with one breach of each kind beside includes that are
# allowed (a test's own helpers and system headers, libxml2 in src/xml, std::filesystem in
# src/platform): exactly the expected lines, exit status 1; a folder without src/: usage, 2.
#
#   check_layers_test.sh SOURCE_DIR
set -u
source_dir=$1
here=$(dirname "$0")
actual=$(python3 "$source_dir/tools/check-layers" "$here/breaches")
status=$?
if ! diff <(cat "$here/breaches.expected") <(echo "$actual"); then
  echo "FAIL: the breaches reported differ from breaches.expected (above: < expected, > actual)"
  exit 1
fi
[ "$status" = 1 ] || { echo "FAIL: exit status $status, expected 1"; exit 1; }

# A folder without src/ is a wrong argument, not a tree without breaches.
wrong=$(python3 "$source_dir/tools/check-layers" "$here/no-such-tree" 2>&1)
status=$?
expected_wrong="$here/no-such-tree holds no src/ folder
usage: tools/check-layers [<source directory>]"
[ "$wrong" = "$expected_wrong" ] || { echo "FAIL: wrong argument answered with: $wrong"; exit 1; }
[ "$status" = 2 ] || { echo "FAIL: wrong argument: exit status $status, expected 2"; exit 1; }
echo "ok"
