#!/usr/bin/env bash
# Regenerates the spreadsheet template from examples/mitglieder.tsv and requires the same
# package content as the committed examples/mitglieder.ods, entry by entry (compressed bytes
# may differ between zlib versions, the content may not).
# Usage: tests/spreadsheet/template_matches_list_test.sh SOURCE_DIR
# Exit status 77 (skipped) when Debian's python3 has no odfpy.
set -euo pipefail
source_dir=$(realpath "$1")
if ! /usr/bin/python3 -c 'import odf' 2>/dev/null; then
  echo "SKIP: odfpy not found for /usr/bin/python3 – install python3-odf"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$source_dir/tools/make-template" "$source_dir/examples/mitglieder.tsv" "$scratch/fresh.ods" \
  >/dev/null
/usr/bin/python3 - "$source_dir/examples/mitglieder.ods" "$scratch/fresh.ods" <<'PYTHON'
"""Compares two ZIP packages entry by entry: names, order and uncompressed content."""
import sys
import zipfile


def entries(path):
    """The (name, content) pairs of a package, in order."""
    with zipfile.ZipFile(path) as package:
        return [(info.filename, package.read(info)) for info in package.infolist()]


committed, fresh = entries(sys.argv[1]), entries(sys.argv[2])
if [name for name, _ in committed] != [name for name, _ in fresh]:
    sys.exit("FAIL: examples/mitglieder.ods has other entries than tools/make-template writes")
for (name, old), (_, new) in zip(committed, fresh):
    if old != new:
        sys.exit(f"FAIL: {name} in examples/mitglieder.ods is out of date: run tools/make-template")
print(f"examples/mitglieder.ods matches examples/mitglieder.tsv ({len(fresh)} entries)")
PYTHON
