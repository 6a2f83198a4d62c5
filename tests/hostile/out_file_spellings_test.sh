#!/usr/bin/env bash
# OUT_FILE spelt through folders that do not exist before the run: "output/..", a folder
# below output, a link to output. Such a path reaches an input only once the program has made
# "output", so whether it replaces config.ini, the member list or the schema file is decided
# where the file is replaced. For each spelling and each input: the exact line, exit status 1,
# every input byte for byte as it was, no file left behind, and no "output" folder made for
# nothing (where the refusal came after the program made it).
#
# Usage: out_file_spellings_test.sh BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1") source_dir=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# spelling of OUT_FILE (INPUT stands for the input's path) | expected line after "❌ "
# ("WORDS" stands for the input's words after "dieselbe Datei wie ") | whether output stays
cases=(
  "output/../INPUT|Ausgabedatei output/../INPUT ist dieselbe Datei wie WORDS; bitte unter OUT_FILE in config.ini einen anderen Namen wählen|no"
  "./output/../INPUT|Ausgabedatei ./output/../INPUT ist dieselbe Datei wie WORDS; bitte unter OUT_FILE in config.ini einen anderen Namen wählen|no"
  "output/x/../../INPUT|Ausgabedatei output/x/../../INPUT kann nicht geschrieben werden: Datei oder Verzeichnis nicht gefunden|yes"
  "zur-ausgabe/../INPUT|Ausgabedatei zur-ausgabe/../INPUT ist dieselbe Datei wie WORDS; bitte unter OUT_FILE in config.ini einen anderen Namen wählen|no"
  "zur-ausgabe/../output/../INPUT|Ausgabedatei zur-ausgabe/../output/../INPUT ist dieselbe Datei wie WORDS; bitte unter OUT_FILE in config.ini einen anderen Namen wählen|no"
)
# input path | its words in the line
inputs=(
  "config.ini|config.ini"
  "mitglieder.tsv|die Mitgliederliste mitglieder.tsv"
  "xsd/pain.008.001.08.xsd|die Schemadatei xsd/pain.008.001.08.xsd"
)

snapshot() { (cd "$1" && find . \( -type f -o -type l \) -printf '%p %l\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

for case in "${cases[@]}"; do
  IFS='|' read -r spelling line output_stays <<<"$case"
  for input in "${inputs[@]}"; do
    IFS='|' read -r path words <<<"$input"
    out_file=${spelling//INPUT/$path}
    expected="❌ $(sed "s|INPUT|$path|g; s|WORDS|$words|g" <<<"$line")"
    work=$scratch/work
    rm -rf "$work" && mkdir "$work"
    cp -a "$source_dir/tests/e2e-base/work/." "$work/"
    cp -a "$source_dir/xsd" "$work/xsd"
    ln -s output "$work/zur-ausgabe"  # a link to the folder the run makes
    sed -i "s|^OUT_FILE *=.*|OUT_FILE = $out_file|" "$work/config.ini"
    before=$(snapshot "$work")
    status=0
    actual=$(cd "$work" && "$binary" 2>&1) || status=$?
    problem=""
    [ "$actual" = "$expected" ] || problem="printed: $actual"
    [ "$status" = 1 ] || problem="$problem; exit status $status"
    if [ "$output_stays" = no ] && [ -e "$work/output" ]; then problem="$problem; output was left"; fi
    rmdir "$work/output" 2>/dev/null || true
    [ "$(snapshot "$work")" = "$before" ] || problem="$problem; the files changed"
    if [ -n "$problem" ]; then
      echo "FAIL: OUT_FILE = $out_file: $problem (expected: $expected)"
      failures=$((failures + 1))
    else
      echo "ok   OUT_FILE = $out_file: $actual"
    fi
  done
done
[ "$failures" = 0 ]
