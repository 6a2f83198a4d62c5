# Shared by the benchmark scripts (sourced): runs a command under GNU time, checks it, and
# takes the medians of several runs. Expects `scratch` to name a scratch directory.

RUNS=${RUNS:-5}
readonly TIME=/usr/bin/time

fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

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

