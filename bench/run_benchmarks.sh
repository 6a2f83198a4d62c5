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

source "$(dirname "$0")/timing.sh"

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
