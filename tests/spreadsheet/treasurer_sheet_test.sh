#!/usr/bin/env bash
# The whole road with a treasurer's own sheet (tests/spreadsheet/schatzmeister-blatt.fods: the
# members on the second sheet below a title row, a sum row below them, every IBAN in groups of
# four), saved by the real LibreOffice in a de-DE profile as .ods and as .xlsx. The first run
# must give the document of the same members as a text list with the IBANs in electronic form
# (schatzmeister-blatt.tsv) and the line for the skipped sum row; the same sheet with a wrong
# check digit in all ten IBANs must name all ten in one line.
# Usage: tests/spreadsheet/treasurer_sheet_test.sh PROGRAM SOURCE_DIR
# Exit status 77 (skipped) when LibreOffice is not installed.
set -euo pipefail
program=$(realpath "$1")
source_dir=$(realpath "$2")
if ! command -v soffice >/dev/null; then
  echo "SKIP: soffice not found – install libreoffice-calc-nogui"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fixtures=$source_dir/tests/spreadsheet

# Runs the program in WORKDIR, a copy of the example working directory with LIST_FILE as the
# list; its output goes to WORKDIR/stdout, its status to WORKDIR/status.
run_in_example() {  # LIST_FILE WORKDIR
  mkdir -p "$2"
  cp -r "$source_dir/examples/config.ini" "$source_dir/examples/xsd" "$2/"
  cp "$1" "$2/"
  sed -i "s|^CSV_FILE *=.*|CSV_FILE = $(basename "$1")|" "$2/config.ini"
  # The ISO rules only: the German banks' rules refuse the line break the sheet has.
  sed -i "s|^BANK_RULES *=.*|BANK_RULES = ISO|" "$2/config.ini"
  local status=0
  (cd "$2" && "$program" >stdout 2>stderr) || status=$?
  echo "$status" >"$2/status"
}

run_in_example "$fixtures/schatzmeister-blatt.tsv" "$scratch/text"
[ "$(cat "$scratch/text/status")" = 0 ] || { cat "$scratch/text/stdout"; echo "FAIL: the text list"; exit 1; }
expected_stdout=$(cat "$scratch/text/stdout"
  echo "⚠️ Zeile 13 übersprungen: ohne IBAN, BIC und Mandatsreferenz (etwa eine Summenzeile).")

# The same sheet with the last digit of every IBAN changed: a single wrong digit never passes.
mkdir -p "$scratch/wrong"
/usr/bin/python3 - "$fixtures/schatzmeister-blatt.fods" "$scratch/wrong/pruefziffern.fods" <<'PYTHON'
import re
import sys
text = open(sys.argv[1], encoding="utf-8").read()
text, count = re.subn(r"(<text:p>DE\d\d(?: \d{4}){4} \d)(\d)(</text:p>)",
                      lambda m: m[1] + str((int(m[2]) + 1) % 10) + m[3], text)
assert count == 10, count
open(sys.argv[2], "w", encoding="utf-8").write(text)
PYTHON

failures=0
for format in ods xlsx; do
  "$source_dir/tools/libreoffice-export" de-DE "$format" "$scratch/$format" \
    "$fixtures/schatzmeister-blatt.fods" "$scratch/wrong/pruefziffern.fods"
  work=$scratch/run-$format
  run_in_example "$scratch/$format/schatzmeister-blatt.$format" "$work"
  if [ "$(cat "$work/status")" = 0 ] && [ "$(cat "$work/stdout")" = "$expected_stdout" ] &&
    [ ! -s "$work/stderr" ] && cmp -s "$scratch/text/output/lastschrift.xml" "$work/output/lastschrift.xml"; then
    echo "ok: schatzmeister-blatt.$format: first run gives the document and the line for the sum row"
  else
    echo "FAIL: schatzmeister-blatt.$format (status $(cat "$work/status")):"
    cat "$work/stdout"
    failures=$((failures + 1))
  fi
  work=$scratch/wrong-$format
  run_in_example "$scratch/$format/pruefziffern.$format" "$work"
  line=$(cat "$work/stdout")
  if [ "$(cat "$work/status")" = 1 ] &&
    [ "$line" = "❌ Ungültige IBAN in Zeile 3 (und 9 weitere: Zeile 4, 5, 6, 7, 8 …)" ]; then
    echo "ok: pruefziffern.$format: one line names all ten IBANs"
  else
    echo "FAIL: pruefziffern.$format (status $(cat "$work/status")): $line"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
