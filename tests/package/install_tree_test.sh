#!/usr/bin/env bash
# Installs a build tree with cmake --install into a scratch prefix and converts the
# installed example with the installed binary.
#
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1 source_dir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/installed_tree.sh"

prefix=$scratch/prefix
if ! cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  fail "cmake --install failed"
fi
check_installed_tree "$prefix" "" "$source_dir"
convert_installed_example "$prefix/bin/lastschrift" "$prefix/share/doc/lastschrift/examples" \
  "$scratch"
echo "ok"
