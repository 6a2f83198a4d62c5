#!/usr/bin/env bash
# tools/check-layers on a small tree with one breach of each kind beside includes that are
# allowed (a test's own helpers and system headers, libxml2 in src/xml, std::filesystem in
# src/platform): exactly the expected lines, exit status 1.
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
echo "ok"
