#!/usr/bin/env bash
# Times lastschrift and the schema check by xmllint on generated debtor lists of growing
# size and prints the medians of five runs as a Markdown table.
#
#   bench/run_benchmarks.sh <build directory> [<N> ...]     (default N: 10000 100000 1000000)
#
# The build directory holds `lastschrift` and `tools/generate_workdir`. Working directories
# go to a scratch directory under ${TMPDIR:-/tmp} that is removed at the end.
set -euo pipefail
shopt -s inherit_errexit

readonly RUNS=5
readonly TIME=/usr/bin/time

fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

usage() {
  echo "Aufruf: $0 <Build-Verzeichnis> [<Anzahl Datensätze> ...]" >&2
  exit 2
}

[[ $# -ge 1 ]] || usage
[[ -d $1 ]] || fail "Build-Verzeichnis $1 nicht gefunden"
build_dir=$(cd "$1" && pwd)
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(10000 100000 1000000)

program=$build_dir/lastschrift
generator=$build_dir/tools/generate_workdir
[[ -x $program ]] || fail "$program fehlt (erst bauen: cmake --build $build_dir --target lastschrift)"
[[ -x $generator ]] || fail "$generator fehlt (erst bauen: cmake --build $build_dir --target generate_workdir)"
[[ -x $TIME ]] || fail "$TIME fehlt: bitte das Debian-Paket 'time' installieren"
command -v xmllint > /dev/null || fail "xmllint fehlt: bitte das Debian-Paket 'libxml2-utils' installieren"
for n in "${sizes[@]}"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || fail "ungültige Anzahl Datensätze: $n"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lastschrift-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Seconds from GNU time's "h:mm:ss" or "m:ss" form.
seconds_of_elapsed() {
  awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }' <<< "$1"
}

# Prints "wall user+sys peak_kbytes" of one run recorded by `time -v` in file $1.
read_time_report() {
  local elapsed user system peak
  elapsed=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1")
  user=$(sed -n 's/^\s*User time (seconds): //p' "$1")
  system=$(sed -n 's/^\s*System time (seconds): //p' "$1")
  peak=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$1")
  [[ -n $elapsed && -n $user && -n $system && -n $peak ]] || fail "unlesbarer Bericht von $TIME in $1"
  echo "$(seconds_of_elapsed "$elapsed") $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }') $peak"
}

# timed_run <name> -- <command...>: runs the command once under `time -v` in the current
# directory, its output in files named after <name>; stops everything on a status other than 0.
timed_run() {
  local name=$1
  shift 2
  local status=0
  "$TIME" -v -o "$scratch/$name.time" "$@" > "$scratch/$name.out" 2> "$scratch/$name.err" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "FEHLER: '$*' in $PWD endete mit Status $status" >&2
    cat "$scratch/$name.out" "$scratch/$name.err" >&2
    exit 1
  fi
}

# The program succeeded only with its four summary lines and the right number of records.
check_program_output() {
  local n=$1 base=$2
  local lines
  lines=$(wc -l < "$base.out")
  if [[ $lines -ne 4 ]] || [[ $(sed -n 1p "$base.out") != "✅ SEPA-Datei erfolgreich erstellt" ]] ||
    [[ $(sed -n 3p "$base.out") != "🔢 Buchungen: $n" ]]; then
    echo "FEHLER: unerwartete Ausgabe von lastschrift bei N=$n ($lines Zeilen, erwartet 4):" >&2
    cat "$base.out" >&2
    exit 1
  fi
}

check_xmllint_output() {
  local n=$1 base=$2
  if ! grep -qx "output/lastschrift.xml validates" "$base.err"; then
    echo "FEHLER: xmllint hat die Ausgabe bei N=$n nicht bestätigt:" >&2
    cat "$base.err" >&2
    exit 1
  fi
}

# Median of the numbers on standard input, one per line (an odd count).
median() {
  sort -g | awk '{ v[NR] = $1 } END { print v[(NR + 1) / 2] }'
}

# measure <name> <check function> <N> -- <command...>: runs the command $RUNS times, checks
# each run with the function, and prints the medians "wall user+sys peak_kbytes".
measure() {
  local name=$1 check=$2 n=$3
  shift 3
  local run reports=()
  for ((run = 1; run <= RUNS; run++)); do
    echo "  $name: Lauf $run von $RUNS" >&2
    timed_run "$name" "$@"
    "$check" "$n" "$scratch/$name"
    reports+=("$(read_time_report "$scratch/$name.time")")
  done
  local column medians=()
  for column in 1 2 3; do
    medians+=("$(printf '%s\n' "${reports[@]}" | awk -v c=$column '{ print $c }' | median)")
  done
  echo "${medians[*]}"
}

declare -A program_result xmllint_result
for n in "${sizes[@]}"; do
  workdir=$scratch/n$n
  echo "N=$n: erzeuge Arbeitsverzeichnis" >&2
  "$generator" "$workdir" "$n" || fail "generate_workdir für N=$n gescheitert"
  cd "$workdir"
  program_result[$n]=$(measure lastschrift check_program_output "$n" -- "$program") || exit 1
  xmllint_result[$n]=$(measure xmllint check_xmllint_output "$n" -- \
    xmllint --noout --stream --schema xsd/pain.008.001.08.xsd output/lastschrift.xml) || exit 1
  cd "$scratch"
  rm -rf "$workdir"
done

echo
echo "Mediane aus $RUNS Läufen; Echtzeit und CPU-Zeit laut $TIME in Schritten von 0,01 s."
echo
echo "| N | Programm Echtzeit s | Programm user+sys s | Programm Spitze MiB | Bytes Spitze je Datensatz | xmllint Echtzeit s | xmllint user+sys s | xmllint Spitze MiB | Echtzeit Programm/xmllint |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
  read -r p_wall p_cpu p_peak <<< "${program_result[$n]}"
  read -r x_wall x_cpu x_peak <<< "${xmllint_result[$n]}"
  awk -v n="$n" -v pw="$p_wall" -v pc="$p_cpu" -v pp="$p_peak" \
    -v xw="$x_wall" -v xc="$x_cpu" -v xp="$x_peak" 'BEGIN {
      ratio = xw > 0 ? sprintf("%.2f", pw / xw) : "–"
      printf "| %d | %.2f | %.2f | %.1f | %.0f | %.2f | %.2f | %.1f | %s |\n",
        n, pw, pc, pp / 1024, pp * 1024 / n, xw, xc, xp / 1024, ratio
    }'
done

if [[ -n ${program_result[100000]:-} && -n ${program_result[1000000]:-} ]]; then
  read -r wall_small _ <<< "${program_result[100000]}"
  read -r wall_large _ <<< "${program_result[1000000]}"
  echo
  awk -v a="$wall_small" -v b="$wall_large" 'BEGIN {
    if (a > 0) printf "Wachstum der Programm-Echtzeit von 100000 auf 1000000 Datensätze: %.2f (linear: 10)\n", b / a
    else print "Wachstum der Programm-Echtzeit: bei 100000 Datensätzen zu kurz gemessen"
  }'
fi
