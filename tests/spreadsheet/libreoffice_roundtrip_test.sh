#!/usr/bin/env bash
# The member list straight from spreadsheets that the real LibreOffice wrote: the template
# and a treasurer's own sheet in German formats, each saved as .xlsx and as .ods in a fresh
# de-DE and en-US profile, must give byte for byte the document of the same members as a
# text list (examples/mitglieder.tsv).
# Usage: tests/spreadsheet/libreoffice_roundtrip_test.sh PROGRAM SOURCE_DIR
# Exit status 77 (skipped) when LibreOffice is not installed.
set -euo pipefail
program=$1 source_dir=$(realpath "$2")
if ! command -v soffice >/dev/null; then
  echo "SKIP: soffice not found – install libreoffice-calc-nogui"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sources=("$source_dir/examples/mitglieder.ods" "$source_dir/tests/spreadsheet/eigene-liste.fods")

# The document of the text list, in a copy of the example working directory.
run_in_example() {  # LIST_FILE WORKDIR
  mkdir -p "$2"
  cp -r "$source_dir/examples/config.ini" "$source_dir/examples/xsd" "$2/"
  cp "$1" "$2/"
  sed -i "s|^CSV_FILE *=.*|CSV_FILE = $(basename "$1")|" "$2/config.ini"
  (cd "$2" && "$program" >stdout)
}
run_in_example "$source_dir/examples/mitglieder.tsv" "$scratch/text"
expected=$scratch/text/output/lastschrift.xml

failures=0
for locale in de-DE en-US; do
  for format in xlsx ods; do
    mkdir -p "$scratch/$locale-$format"
    "$source_dir/tools/libreoffice-export" "$locale" "$format" "$scratch/$locale-$format" \
      "${sources[@]}"
    for written in "$scratch/$locale-$format"/*."$format"; do
      work=$scratch/run-$locale-$(basename "$written")
      if ! run_in_example "$written" "$work" || ! cmp -s "$expected" "$work/output/lastschrift.xml"; then
        echo "FAIL: $(basename "$written") written in $locale:"
        cat "$work/stdout" 2>/dev/null
        failures=$((failures + 1))
      else
        echo "ok: $(basename "$written") written in $locale gives the text list's document"
      fi
    done
  done
done
exit $((failures > 0))
