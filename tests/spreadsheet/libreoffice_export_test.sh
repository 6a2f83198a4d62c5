#!/usr/bin/env bash
# Saves the spreadsheet template as text with the real LibreOffice in a German and an
# American profile and requires the program to turn either export into exactly the document
# it makes from the example list itself.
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
  (cd "$dir" && "$binary" >"$dir.stdout" 2>"$dir.stderr") || status=$?
  echo "$status" >"$dir.status"
}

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
    "$source_dir/examples/mitglieder.ods" "$scratch/locale_probe.fods" ||
    fail "$locale: LibreOffice did not export"
  probe=$(cat "$exports/locale_probe.csv")
  [ "$probe" = "$probe_expected" ] ||
    fail "$locale: a plain 72.5 exports as '$probe', not '$probe_expected': the profile's locale is not $locale"

  run=$scratch/run-$locale
  run_program "$run" "$exports/mitglieder.csv"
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
  echo "$locale: plain 72.5 exports as $probe; template export converted, document identical"
done
