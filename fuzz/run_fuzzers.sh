#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan, replays the saved
# reproducers in fuzz/regressions/<target>/, then fuzzes each target in turn for the given
# number of seconds on a scratch copy of its seed corpus (the repository's corpus never
# grows). Prints one line per target and exits non-zero when anything was found.
#
# Usage: fuzz/run_fuzzers.sh <seconds-per-target> [target...]
#   targets: those of fuzz/targets.txt (default: all, in that order)
# Environment: FUZZ_BUILD_DIR (default <repository>/build-fuzz).
set -euo pipefail

fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mapfile -t ALL_TARGETS < <(awk '/^[a-z]/ {print $1}' "$fuzz_dir/targets.txt")

# Longest input per target (targets.txt): enough for every construct of the format, small
# enough that each run stays fast.
max_len_of() {
  awk -v target="$1" '$1 == target {print $3}' "$fuzz_dir/targets.txt"
}

usage() {
  echo "Aufruf: $0 <Sekunden je Ziel> [Ziel...]; Ziele: ${ALL_TARGETS[*]}" >&2
  exit 2
}

[[ $# -ge 1 && $1 =~ ^[0-9]+$ && $1 -gt 0 ]] || usage
seconds=$1
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${ALL_TARGETS[@]}")
for target in "${targets[@]}"; do
  [[ " ${ALL_TARGETS[*]} " == *" $target "* ]] || usage
done

source_dir=$(dirname "$fuzz_dir")
build_dir=${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
log_dir=$build_dir/fuzz-logs
artifact_root=$build_dir/fuzz-artifacts

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -DLASTSCHRIFT_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2 --target "${targets[@]/#/fuzz_}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lastschrift-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$log_dir"

# The path of the reproducer that libFuzzer wrote or, when replaying, last ran, from its log.
artifact_in() {
  local written
  written=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$1" | tail -n 1)
  [[ -n $written ]] || written=$(sed -n 's/^Running: \(.*\)$/\1/p' "$1" | tail -n 1)
  echo "$written"
}

# The kind of finding, from libFuzzer's and the sanitizers' summary lines.
finding_in() {
  grep -m 1 -E '^SUMMARY: |ERROR: libFuzzer: |invariant broken' "$1" || echo "exit status $2"
}

report_finding() {
  local target=$1 log=$2 status=$3
  echo "$target: FINDING: $(finding_in "$log" "$status")"
  local artifact
  artifact=$(artifact_in "$log")
  [[ -n $artifact ]] && echo "$target: reproducer: $artifact"
  echo "$target: log: $log"
}

# Replays every saved reproducer once; true when none of them fails any more.
replay_regressions() {
  local target=$1 binary=$2
  local cases=("$fuzz_dir/regressions/$target"/*)
  [[ -e ${cases[0]} ]] || return 0
  local log=$log_dir/$target-regressions.log status=0
  "$binary" -runs=1 -timeout=10 -rss_limit_mb=4096 "${cases[@]}" >"$log" 2>&1 || status=$?
  [[ $status -eq 0 ]] && return 0
  echo "$target: saved reproducer still fails"
  report_finding "$target" "$log" "$status"
  return 1
}

# Fuzzes one target in this process, one worker; true when nothing was found.
fuzz_target() {
  local target=$1 binary=$2
  local corpus=$scratch/$target artifacts=$artifact_root/$target/
  local log=$log_dir/$target.log status=0
  cp -r "$fuzz_dir/corpus/$target" "$corpus"
  mkdir -p "$artifacts"
  local options=(-max_len="$(max_len_of "$target")" -timeout=10 -rss_limit_mb=4096
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts")
  [[ -f $fuzz_dir/$target.dict ]] && options+=(-dict="$fuzz_dir/$target.dict")
  "$binary" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' "$log" | tail -n 1)
  if [[ $status -eq 0 && -n $runs ]]; then
    echo "$target: $runs executions, 0 findings"
    return 0
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  echo "$target: ${runs:-?} executions, 1 finding"
  report_finding "$target" "$log" "$status"
  return 1
}

failed=0
for target in "${targets[@]}"; do
  binary=$build_dir/fuzz/fuzz_$target
  replay_regressions "$target" "$binary" || { failed=1; continue; }
  fuzz_target "$target" "$binary" || failed=1
done
exit "$failed"
