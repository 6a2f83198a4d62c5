#!/usr/bin/env bash
# Saves the spreadsheet template, its Beitrag column formatted for the text road, as text
# with the real LibreOffice in a German and an American profile, and requires the program to
# turn either export into exactly the document it makes from the example list itself.
# Usage: tests/spreadsheet/libreoffice_export_test.sh BINARY SOURCE_DIR
# Exit status 77 (skipped) when soffice is not installed.
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")
if ! command -v soffice >/dev/null; then
  echo "SKIP: soffice not found – install libreoffice-calc-nogui"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the program in a fresh working directory DIR holding the example's config.ini and
# xsd/ and LIST as mitglieder.tsv; its stdout goes to DIR.stdout, its status to DIR.status.
run_program() {
  local dir=$1 list=$2 status=0
  mkdir "$dir"
  cp "$source_dir/examples/config.ini" "$dir/"
  cp -r "$source_dir/examples/xsd" "$dir/xsd"
  cp "$list" "$dir/mitglieder.tsv"
  sed -i 's|^CSV_FILE *=.*|CSV_FILE = mitglieder.tsv|' "$dir/config.ini"
  (cd "$dir" && "$binary" >"$dir.stdout" 2>"$dir.stderr") || status=$?
  echo "$status" >"$dir.status"
}

# The text list wants amounts with a full stop, which the template's euro format does not
# show in a German LibreOffice: the copy saved here has the Beitrag column formatted as a
# number in English (USA) with two decimals and no grouping, as the manual tells a treasurer
# who takes the text road to format it; all else is the template as shipped.
/usr/bin/python3 - "$source_dir/examples/mitglieder.ods" "$scratch/text_road.ods" <<'PYTHON'
"""Copies the template with its Beitrag cells as plain numbers shown as 12.50."""
import re
import sys
import zipfile

POINT_FORMAT = ('<number:number-style style:name="N_Beitrag" number:language="en" '
                'number:country="US"><number:number number:decimal-places="2" '
                'number:min-integer-digits="1" number:grouping="false"/></number:number-style>')
source_path, target_path = sys.argv[1:]
with zipfile.ZipFile(source_path) as source, zipfile.ZipFile(target_path, "w") as target:
    for entry in source.infolist():
        content = source.read(entry)
        if entry.filename == "styles.xml":
            content, count = re.subn(
                rb'<number:currency-style style:name="N_Beitrag".*?</number:currency-style>',
                POINT_FORMAT.encode(), content)
            assert count == 1, "no euro format N_Beitrag in the template"
        elif entry.filename == "content.xml":
            content, count = re.subn(rb'office:value-type="currency" office:currency="EUR"',
                                     b'office:value-type="float"', content)
            assert count > 0, "no euro amounts in the template"
        target.writestr(entry, content)
PYTHON

run_program "$scratch/reference" "$source_dir/examples/mitglieder.tsv"
[ "$(cat "$scratch/reference.status")" = 0 ] || fail "the example list itself does not convert"

# A sheet with one number in the default format: its export shows the profile's decimal
# separator, so the profile's locale really is the one asked for.
cat >"$scratch/locale_probe.fods" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
  office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Probe"><table:table-row>
  <table:table-cell office:value-type="float" office:value="72.5"><text:p>72.5</text:p></table:table-cell>
 </table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
EOF

for pair in de-DE:72,5 en-US:72.5; do
  locale=${pair%%:*} probe_expected=${pair#*:}
  exports=$scratch/export-$locale
  "$source_dir/tools/libreoffice-export" "$locale" utf-8 "$exports" \
    "$scratch/text_road.ods" "$scratch/locale_probe.fods" ||
    fail "$locale: LibreOffice did not export"
  probe=$(cat "$exports/locale_probe.csv")
  [ "$probe" = "$probe_expected" ] ||
    fail "$locale: a plain 72.5 exports as '$probe', not '$probe_expected': the profile's locale is not $locale"

  run=$scratch/run-$locale
  run_program "$run" "$exports/text_road.csv"
  if [ "$(cat "$run.status")" != 0 ]; then
    cat "$run.stdout"
    fail "$locale: the program fails on the export (status $(cat "$run.status"))"
  fi
  [ -s "$run.stderr" ] && { cat "$run.stderr"; fail "$locale: output on stderr"; }
  cmp -s "$run.stdout" "$scratch/reference.stdout" || {
    diff "$scratch/reference.stdout" "$run.stdout" || true
    fail "$locale: the summary differs from the example list's"
  }
  cmp -s "$run/output/lastschrift.xml" "$scratch/reference/output/lastschrift.xml" || {
    diff "$scratch/reference/output/lastschrift.xml" "$run/output/lastschrift.xml" | head -20 || true
    fail "$locale: the document differs from the one made from examples/mitglieder.tsv"
  }
  echo "$locale: plain 72.5 exports as $probe; template export (Beitrag as 12.50) converted, document identical"
done
