#!/usr/bin/env bash
# Under an address-space limit (ulimit -v) the run ends with one memory failure line and an
# empty standard error, in whichever phase memory runs out: while a large list is converted,
# right at start-up, and while libxml2 reads a large schema (before the document is written,
# since each element is checked as it is written); a list of nothing but blank lines
# reserves no memory for records, nor does a spreadsheet that declares a range far beyond
# its rows.
#
# Usage: memory_limit_test.sh BINARY GENERATOR SOURCE_DIR
set -euo pipefail
binary=$1 generator=$2 source_dir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the binary in working directory $1 with at most $2 MiB of address space.
run_limited() {
  (cd "$1" && ulimit -v $(($2 * 1024)) && exec "$binary" >"$scratch/stdout" 2>"$scratch/stderr")
}

# Large enough that the list alone needs more than the tighter limits.
"$generator" "$scratch/work" 1000000 >/dev/null
memory_failures=0
for limit in 50 100 150 200 300 400 2000; do
  status=0
  run_limited "$scratch/work" "$limit" || status=$?
  [ ! -s "$scratch/stderr" ] || fail "$limit MiB: standard error: $(head -c 300 "$scratch/stderr")"
  if [ "$status" -eq 0 ]; then
    grep -qx '🔢 Buchungen: 1000000' "$scratch/stdout" || fail "$limit MiB: $(cat "$scratch/stdout")"
    echo "$limit MiB: converted"
  else
    [ "$status" -eq 1 ] || fail "$limit MiB: exit status $status"
    [ "$(cat "$scratch/stdout")" = "❌ Nicht genug Arbeitsspeicher für diese Liste" ] ||
      fail "$limit MiB: $(head -c 300 "$scratch/stdout")"
    memory_failures=$((memory_failures + 1))
    echo "$limit MiB: one memory failure line"
  fi
done
[ "$memory_failures" -ge 3 ] || fail "only $memory_failures limits were tight enough to matter"

# 400 MiB of blank lines after the header: no records, and nothing reserved for them.
mkdir "$scratch/blank"
cp "$scratch/work/config.ini" "$scratch/blank/"
cp -r "$scratch/work/xsd" "$scratch/blank/"
{ head -n 1 "$scratch/work/mitglieder.tsv"; head -c $((400 << 20)) /dev/zero | tr '\0' '\n'; } \
  >"$scratch/blank/mitglieder.tsv"
status=0
run_limited "$scratch/blank" 1200 || status=$?
[ "$status" -eq 1 ] && [ ! -s "$scratch/stderr" ] &&
  [ "$(cat "$scratch/stdout")" = "❌ Keine Buchungen gefunden" ] ||
  fail "blank lines: status $status, $(head -c 300 "$scratch/stdout") $(head -c 300 "$scratch/stderr")"
echo "400 MiB of blank lines: Keine Buchungen gefunden"

# Runs the binary in $1 under $2 KiB and sorts the outcome into $result: "loader" when the
# system could not even load the program (nothing of it ran, ld.so said why), "converted", "memory" for the
# one memory line, "written" when that came after the output file was written; anything
# else fails.
outcome() {
  rm -rf "$1/output"
  local status=0
  (cd "$1" && ulimit -v "$2" && exec "$binary" >"$scratch/stdout" 2>"$scratch/stderr") || status=$?
  # The dynamic loader reports on standard error and ends with 127 before the program runs.
  if [ "$status" -eq 127 ] && [ ! -s "$scratch/stdout" ]; then result=loader; return; fi
  [ ! -s "$scratch/stderr" ] || fail "$2 KiB: status $status, standard error: $(head -c 300 "$scratch/stderr")"
  if [ "$status" -eq 0 ] && grep -qx '✅ SEPA-Datei erfolgreich erstellt' "$scratch/stdout"; then
    result=converted
  elif [ "$status" -eq 1 ] && [ "$(cat "$scratch/stdout")" = "❌ Nicht genug Arbeitsspeicher für diese Liste" ]; then
    if [ -f "$1/output/lastschrift.xml" ]; then result=written; else result=memory; fi
  else
    fail "$2 KiB: status $status, $(head -c 300 "$scratch/stdout")"
  fi
}

# Just above what the program needs to start, in steps finer than any allocation of the
# start-up: every limit ends in the memory line or a conversion, never in std::terminate.
mkdir "$scratch/small"
head -n 5 "$scratch/work/mitglieder.tsv" >"$scratch/small/mitglieder.tsv"
cp "$scratch/work/config.ini" "$scratch/small/"
cp -r "$scratch/work/xsd" "$scratch/small/"
floor=4096  # below what any build needs: a static one loads in less than 8 MiB
while outcome "$scratch/small" "$floor" && [ "$result" = loader ]; do floor=$((floor + 256)); done
floor=$((floor - 256))  # the last limit too small to load the program at all
declare -A seen=()
converts=""  # the first limit under which it converts
for limit in $(seq "$floor" 16 $((floor + 3072))); do
  outcome "$scratch/small" "$limit"
  seen[$result]=1
  [ "$result" != converted ] || [ -n "$converts" ] || converts=$limit
done
[ -n "${seen[memory]:-}" ] || fail "start-up: no limit above $floor KiB was tight enough to matter"
echo "start-up, $floor to $((floor + 3072)) KiB: $(echo "${!seen[@]}" | tr ' ' '\n' | sort | tr '\n' ' ')"

# A schema that includes 4 MB of type definitions: libxml2 runs out of memory while it reads
# them, under limits at which the small list converts with the ordinary schema; nothing is
# written then.
[ -n "$converts" ] || fail "start-up: the small list converted under no limit up to $((floor + 3072)) KiB"
{ echo '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:iso:std:iso:20022:tech:xsd:pain.008.001.08">'
  seq 50000 | sed 's|.*|<xs:simpleType name="T&"><xs:restriction base="xs:string"/></xs:simpleType>|'
  echo '</xs:schema>'; } >"$scratch/small/xsd/viele.xsd"
sed -i '0,/targetNamespace="[^"]*">/s//&<xs:include schemaLocation="viele.xsd"\/>/' \
  "$scratch/small/xsd/pain.008.001.08.xsd"
in_schema=0
for limit in $(seq "$converts" 6144 $((converts + 122880))); do
  outcome "$scratch/small" "$limit"
  [ "$result" = memory ] && in_schema=$((in_schema + 1))
  [ "$result" = converted ] && break
done
[ "$result" = converted ] || fail "the large schema never loaded"
[ "$in_schema" -ge 2 ] || fail "only $in_schema limits ran out of memory while the schema was read"
echo "large schema: $in_schema limits ran out while it was read, one memory line each"

# The shipped .xlsx template, once with its true range (A1:H6) and once declaring the whole
# sheet (A1:XFD1048576), as some writers do: the declared range may not reserve memory for
# rows its part cannot hold, so both convert under a limit a little above what the true
# range needs.
mkdir "$scratch/declared"
cp -r "$scratch/work/xsd" "$scratch/declared/"
sed 's|^CSV_FILE *=.*|CSV_FILE = mitglieder.xlsx|' "$source_dir/examples/config.ini" \
  >"$scratch/declared/config.ini"
declared_range() {  # writes the template with the range $1 as mitglieder.xlsx
  python3 - "$source_dir/examples/mitglieder.xlsx" "$scratch/declared/mitglieder.xlsx" "$1" <<'PYTHON'
import sys
import zipfile

source, target, dimension = sys.argv[1:]
with zipfile.ZipFile(source) as template, zipfile.ZipFile(target, "w") as changed:
    for entry in template.infolist():
        data = template.read(entry)
        if entry.filename == "xl/worksheets/sheet1.xml":
            assert b'<dimension ref="A1:H6"/>' in data
            data = data.replace(b'<dimension ref="A1:H6"/>', f'<dimension ref="{dimension}"/>'.encode())
        changed.writestr(entry, data)
PYTHON
}
# The smallest limit in steps of 4 MiB under which the template converts with range $1.
least_limit() {
  declared_range "$1"
  local limit
  for limit in $(seq 16 4 400); do
    outcome "$scratch/declared" $((limit * 1024))
    [ "$result" = converted ] && { least=$limit; return; }
  done
  fail "range $1: no limit up to 400 MiB converted the template"
}
least_limit A1:H6
true_range=$least
least_limit A1:XFD1048576
whole_sheet=$least
echo "template: converts from $true_range MiB with its true range, from $whole_sheet MiB declaring A1:XFD1048576"
[ "$whole_sheet" -le $((true_range + 4)) ] ||
  fail "declaring the whole sheet needs $whole_sheet MiB, the true range $true_range MiB"
echo ok
