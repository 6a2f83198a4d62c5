#!/usr/bin/env bash
# Times lastschrift beside the schema check alone (xmllint --stream --schema on the file the
# program wrote) on generated debtor lists, and optionally beside another build of the program
# (--before, e.g. an older commit's), the contenders taking turns run by run so that the
# shared machine's drift falls on all of them alike; prints the medians of the runs as a
# Markdown table with the ratios to xmllint, and whether the two programs wrote the same bytes.
#
#   bench/run_benchmarks.sh [--before <lastschrift>] <build directory> [<N> ...]
#                                                           (default N: 100000 1000000)
#
# The build directory holds `lastschrift` and `tools/generate_workdir`. Working directories
# go to a scratch directory under ${TMPDIR:-/tmp} that is removed at the end.
set -euo pipefail
shopt -s inherit_errexit

source "$(dirname "$0")/timing.sh"

usage() {
  echo "Aufruf: $0 [--before <lastschrift>] <Build-Verzeichnis> [<Anzahl Datensätze> ...]" >&2
  exit 2
}

before=""
if [[ ${1:-} == --before ]]; then
  [[ $# -ge 2 ]] || usage
  before=$(realpath "$2")
  [[ -x $before ]] || fail "$before ist kein ausführbares Programm"
  shift 2
fi
[[ $# -ge 1 ]] || usage
[[ -d $1 ]] || fail "Build-Verzeichnis $1 nicht gefunden"
build_dir=$(cd "$1" && pwd)
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(100000 1000000)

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

contenders=(lastschrift xmllint)
[[ -z $before ]] || contenders+=(vorher)

# run_contender <name> <N>: one timed run of the contender in its working directory.
run_contender() {
  local name=$1 n=$2
  case $name in
    lastschrift)
      (cd "$scratch/work" && timed_run "$name" -- "$program")
      check_program_output "$n" "$scratch/$name" ;;
    vorher)
      (cd "$scratch/work-before" && timed_run "$name" -- "$before")
      check_program_output "$n" "$scratch/$name" ;;
    xmllint)
      (cd "$scratch/work" && timed_run "$name" -- \
        xmllint --noout --stream --schema xsd/pain.008.001.08.xsd output/lastschrift.xml)
      check_xmllint_output "$n" "$scratch/$name" ;;
  esac
}

declare -A result same_bytes
for n in "${sizes[@]}"; do
  echo "N=$n: erzeuge Arbeitsverzeichnis" >&2
  rm -rf "$scratch/work" "$scratch/work-before"
  "$generator" "$scratch/work" "$n" || fail "generate_workdir für N=$n gescheitert"
  [[ -z $before ]] || cp -r "$scratch/work" "$scratch/work-before"
  # The program's file must be there before xmllint's first turn.
  declare -A reports=()
  for ((run = 1; run <= RUNS; run++)); do
    for name in "${contenders[@]}"; do
      echo "  $name: Lauf $run von $RUNS" >&2
      run_contender "$name" "$n"
      reports[$name]+="$(read_time_report "$scratch/$name.time")"$'\n'
    done
  done
  for name in "${contenders[@]}"; do
    medians=()
    for column in 1 2 3; do
      medians+=("$(printf '%s' "${reports[$name]}" | awk -v c=$column 'NF { print $c }' | median)")
    done
    result[$n,$name]="${medians[*]}"
  done
  if [[ -n $before ]]; then
    cmp -s "$scratch/work/output/lastschrift.xml" "$scratch/work-before/output/lastschrift.xml" &&
      same_bytes[$n]=ja || same_bytes[$n]=NEIN
  fi
done

echo
echo "Mediane aus $RUNS Läufen, die Programme im Wechsel; Echtzeit und CPU-Zeit laut $TIME in Schritten von 0,01 s."
echo "\"xmllint\" ist xmllint --noout --stream --schema auf der Datei des Programms: die Schemaprüfung allein."
echo
echo "| N | Programm | Echtzeit s | user+sys s | Spitze MiB | Bytes Spitze je Mitglied | Echtzeit / xmllint | Spitze / xmllint |"
echo "|---:|---|---:|---:|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
  read -r x_wall _ x_peak <<< "${result[$n,xmllint]}"
  for name in "${contenders[@]}"; do
    read -r wall cpu peak <<< "${result[$n,$name]}"
    awk -v n="$n" -v name="$name" -v w="$wall" -v c="$cpu" -v p="$peak" -v xw="$x_wall" \
      -v xp="$x_peak" 'BEGIN {
        ratio = xw > 0 ? sprintf("%.2f", w / xw) : "–"
        printf "| %d | %s | %.2f | %.2f | %.1f | %.0f | %s | %.1f |\n",
          n, name, w, c, p / 1024, p * 1024 / n, ratio, p / xp
      }'
  done
done
if [[ -n $before ]]; then
  echo
  for n in "${sizes[@]}"; do
    echo "N=$n: Datei von lastschrift und vorher byte-gleich: ${same_bytes[$n]}"
  done
fi
