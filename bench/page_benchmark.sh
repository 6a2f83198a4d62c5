#!/usr/bin/env bash
# The page against the console program on one generated member list of N members as .xlsx
# (written by python3-xlsxwriter as Excel writes it: amounts as numbers, dates as dates):
# medians of RUNS runs each (default 5), taking turns, and their ratio as a Markdown row.
#
#   bench/page_benchmark.sh <build directory> [<N>]     (default N: 100000)
#
# Needs the page (tools/build-web, or LASTSCHRIFT_PAGE), chromium, puppeteer-core (npm ci
# in tests/web) and Debian's python3-xlsxwriter.
set -euo pipefail
source "$(dirname "$0")/timing.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

[[ $# -ge 1 && -d $1 ]] || { echo "Aufruf: $0 <Build-Verzeichnis> [<Anzahl Datensätze>]" >&2; exit 2; }
build_dir=$(cd "$1" && pwd)
n=${2:-100000}
page=${LASTSCHRIFT_PAGE:-$source_dir/build-web/lastschrift.html}
[[ -f $page ]] || fail "keine Seite $page: tools/build-web baut sie"
[[ -x $build_dir/lastschrift && -x $build_dir/tools/generate_workdir ]] ||
  fail "lastschrift und tools/generate_workdir in $build_dir bauen"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lastschrift-page-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
"$build_dir/tools/generate_workdir" "$work" "$n" >/dev/null || fail "generate_workdir gescheitert"
/usr/bin/python3 - "$work/mitglieder.tsv" "$work/mitglieder.xlsx" <<'PYTHON'
import datetime, decimal, sys, xlsxwriter
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8")]
book = xlsxwriter.Workbook(sys.argv[2], {"constant_memory": True})
sheet = book.add_worksheet("Mitglieder")
money, day = book.add_format({"num_format": "#,##0.00 [$€-407]"}), book.add_format({"num_format": "dd.mm.yyyy"})
header = rows[0]
for c, name in enumerate(header):
    sheet.write_string(0, c, name)
for r, row in enumerate(rows[1:], start=1):
    for c, value in enumerate(row):
        if header[c] == "Beitrag":
            sheet.write_number(r, c, float(decimal.Decimal(value)), money)
        elif header[c] == "Datum_Mandatsunterschrift":
            d, m, y = map(int, value.split("."))
            sheet.write_datetime(r, c, datetime.datetime(y, m, d), day)
        else:
            sheet.write_string(r, c, value)
book.close()
PYTHON
sed -i 's|^CSV_FILE *=.*|CSV_FILE = mitglieder.xlsx|' "$work/config.ini"
rm "$work/mitglieder.tsv"
RUNS=$RUNS node "$source_dir/tests/web/page_benchmark.mjs" "$page" "$build_dir/lastschrift" "$work" \
  "$n Mitglieder, .xlsx"
