#!/usr/bin/env bash
# Regenerates the example list and the spreadsheet templates from the example members in the
# program's code (src/debtors/example_members.cpp) and requires the committed
# examples/mitglieder.tsv byte for byte, and the same package content as the committed
# examples/mitglieder.ods and examples/mitglieder.xlsx, entry by entry (compressed bytes may
# differ between zlib versions, the content may not).
# Usage: tests/spreadsheet/template_matches_list_test.sh SOURCE_DIR
# Exit status 77 (skipped) when Debian's python3 has no odfpy or no XlsxWriter.
set -euo pipefail
source_dir=$(realpath "$1")
if ! /usr/bin/python3 -c 'import odf, xlsxwriter' 2>/dev/null; then
  echo "SKIP: odfpy or XlsxWriter not found for /usr/bin/python3 – install python3-odf python3-xlsxwriter"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$source_dir/tools/make-template" "$scratch/fresh" >/dev/null
cmp -s "$source_dir/examples/mitglieder.tsv" "$scratch/fresh.tsv" ||
  { echo "FAIL: examples/mitglieder.tsv is out of date: run tools/make-template"; exit 1; }
/usr/bin/python3 - "$source_dir/examples/mitglieder" "$scratch/fresh" <<'PYTHON'
"""Compares two ZIP packages per format entry by entry: names, order and uncompressed content."""
import sys
import zipfile


def entries(path):
    """The (name, content) pairs of a package, in order."""
    with zipfile.ZipFile(path) as package:
        return [(info.filename, package.read(info)) for info in package.infolist()]


committed_stem, fresh_stem = sys.argv[1:]
for suffix in (".ods", ".xlsx"):
    committed, fresh = entries(committed_stem + suffix), entries(fresh_stem + suffix)
    name_of_file = f"examples/mitglieder{suffix}"
    if [name for name, _ in committed] != [name for name, _ in fresh]:
        sys.exit(f"FAIL: {name_of_file} has other entries than tools/make-template writes")
    for (name, old), (_, new) in zip(committed, fresh):
        if old != new:
            sys.exit(f"FAIL: {name} in {name_of_file} is out of date: run tools/make-template")
    print(f"{name_of_file} matches the example members ({len(fresh)} entries)")
PYTHON
