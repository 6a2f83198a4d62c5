#!/usr/bin/env bash
# Times lastschrift on one generated member list as tab-separated text, as .xlsx and as .ods
# that the real LibreOffice wrote from it (amounts as numbers, dates as dates, the rest as
# text), and openpyxl's read-only mode reading the same .xlsx (every row, the amounts
# summed); beside them the reading alone (bench/parse_parts --rows: the list read as the
# program reads it, every row counted) and what no reader can avoid (bench/parse_parts:
# the parts inflated and parsed by libxml2 with the program's settings, handlers doing
# nothing). Prints the medians as a Markdown table.
#
#   bench/spreadsheet_benchmarks.sh <build directory> [<N>]     (default N: 100000)
#
# Needs soffice (libreoffice-calc-nogui) and Debian's python3-openpyxl.
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "$0")/timing.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

[[ $# -ge 1 && -d $1 ]] || { echo "Aufruf: $0 <Build-Verzeichnis> [<Anzahl Datensätze>]" >&2; exit 2; }
build_dir=$(cd "$1" && pwd)
n=${2:-100000}
program=$build_dir/lastschrift
generator=$build_dir/tools/generate_workdir
parse_parts=$build_dir/bench/parse_parts
[[ -x $program && -x $generator && -x $parse_parts ]] ||
  fail "lastschrift, tools/generate_workdir und bench/parse_parts in $build_dir bauen"
command -v soffice >/dev/null || fail "soffice fehlt: bitte libreoffice-calc-nogui installieren"
/usr/bin/python3 -c 'import openpyxl' 2>/dev/null || fail "python3-openpyxl fehlt"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lastschrift-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
"$generator" "$work" "$n" >/dev/null || fail "generate_workdir gescheitert"

# Text import: tab, ", UTF-8, from line 1; columns 1, 2, 4, 5, 7, 8 as text, 3 (Beitrag) as a
# number in an English locale, 6 (the signature date) as a date DD.MM.YYYY.
echo "LibreOffice schreibt die Liste als .xlsx und .ods" >&2
cp "$work/mitglieder.tsv" "$scratch/mitglieder.csv"
for format in xlsx ods; do
  LIBREOFFICE_INFILTER="Text - txt - csv (StarCalc):9,34,76,1,1/2/2/2/3/1/4/2/5/2/6/4/7/2/8/2,1033" \
    "$source_dir/tools/libreoffice-export" en-US "$format" "$work" "$scratch/mitglieder.csv"
done

# The three lists take turns, run by run, so that the machine's drift (it is shared) falls
# on each of them alike and their ratios hold; one working directory per list.
declare -A result
declare -A reports
lists=(mitglieder.tsv mitglieder.xlsx mitglieder.ods)
for list in "${lists[@]}"; do
  cp -r "$work" "$scratch/work-${list##*.}"
  sed -i "s|^CSV_FILE *=.*|CSV_FILE = $list|" "$scratch/work-${list##*.}/config.ini"
done
for ((run = 1; run <= RUNS; run++)); do
  for list in "${lists[@]}"; do
    name=lastschrift-${list##*.}
    echo "  $name: Lauf $run von $RUNS" >&2
    (cd "$scratch/work-${list##*.}" && timed_run "$name" -- "$program")
    check_program_output "$n" "$scratch/$name"
    reports[$list]+="$(read_time_report "$scratch/$name.time")"$'\n'
  done
done
for list in "${lists[@]}"; do
  medians=()
  for column in 1 2 3; do
    medians+=("$(printf '%s' "${reports[$list]}" | awk -v c=$column '{ print $c }' | median)")
  done
  result[$list]=${medians[*]}
done
cd "$work"

check_rows_output() {
  grep -qx "$(($1 + 1)) Zeilen" "$2.out" || fail "parse_parts las nicht $1 Datensätze: $(cat "$2.out")"
}
check_parts_output() {
  grep -q " Bytes entpackt, [1-9][0-9]* Ereignisse$" "$2.out" ||
    fail "parse_parts las nichts: $(cat "$2.out")"
}
for list in mitglieder.tsv mitglieder.xlsx mitglieder.ods; do
  result[rows-$list]=$(measure "rows-${list##*.}" check_rows_output "$n" -- "$parse_parts" --rows "$list")
done
result[parts-mitglieder.xlsx]=$(measure parts-xlsx check_parts_output "$n" -- "$parse_parts" \
  mitglieder.xlsx xl/sharedStrings.xml xl/worksheets/sheet1.xml)
result[parts-mitglieder.ods]=$(measure parts-ods check_parts_output "$n" -- "$parse_parts" \
  mitglieder.ods content.xml)

check_openpyxl_output() {
  grep -qx "$1 rows" "$2.out" || fail "openpyxl las nicht $1 Datensätze: $(cat "$2.out")"
}
cat >"$scratch/openpyxl_read.py" <<'PYTHON'
"""Reads every row of the first sheet in read-only mode and sums the Beitrag column."""
import decimal
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = book.worksheets[0].iter_rows(values_only=True)
column = next(rows).index("Beitrag")
count, total = 0, decimal.Decimal(0)
for row in rows:
    count += 1
    total += decimal.Decimal(str(row[column]))
print(f"{count} rows")
PYTHON
openpyxl_runs=${OPENPYXL_RUNS:-3}
result[openpyxl]=$(RUNS=$openpyxl_runs; measure openpyxl check_openpyxl_output "$n" -- \
  /usr/bin/python3 "$scratch/openpyxl_read.py" mitglieder.xlsx)

echo
echo "N = $n; Mediane aus $RUNS Läufen (openpyxl: $openpyxl_runs); Größen: $(stat -c '%n %s B' mitglieder.tsv mitglieder.xlsx mitglieder.ods | paste -sd ';')"
echo
echo "| Eingabe | Echtzeit s | user+sys s | Spitze MiB | Echtzeit / .tsv | Spitze / .tsv |"
echo "|---|---:|---:|---:|---:|---:|"
read -r base_wall _ base_peak <<<"${result[mitglieder.tsv]}"
for key in mitglieder.tsv mitglieder.xlsx mitglieder.ods rows-mitglieder.tsv rows-mitglieder.xlsx \
  rows-mitglieder.ods parts-mitglieder.xlsx parts-mitglieder.ods openpyxl; do
  read -r wall cpu peak <<<"${result[$key]}"
  case $key in
    openpyxl) label="openpyxl read-only, mitglieder.xlsx (nur lesen)" ;;
    rows-*) label="nur lesen (parse_parts --rows), ${key#rows-}" ;;
    parts-*) label="nur entpacken und parsen, ohne Verarbeitung (parse_parts), ${key#parts-}" ;;
    *) label="lastschrift, $key" ;;
  esac
  awk -v l="$label" -v w="$wall" -v c="$cpu" -v p="$peak" -v bw="$base_wall" -v bp="$base_peak" \
    'BEGIN { printf "| %s | %.2f | %.2f | %.1f | %.2f | %.2f |\n", l, w, c, p / 1024, w / bw, p / bp }'
done
