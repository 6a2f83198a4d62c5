#!/usr/bin/env bash
# Lints the manual page with groff on the devices man uses, and checks that it names every
# failure message the program can print, every configuration key and every list column.
#
# Usage: man_page_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
page=$source_dir/doc/lastschrift.1
fail() { echo "FAIL: $*"; exit 1; }

# utf8 is what man uses on a UTF-8 terminal, latin1 on a Latin-1 one, ps for print.
for device in utf8 latin1 ps; do
  warnings=$(groff -ww -z -man -K utf8 -T "$device" "$page" 2>&1) || fail "groff -T $device failed"
  [ -z "$warnings" ] || { echo "$warnings"; fail "groff -ww -T $device warns"; }
done

# The page as a reader sees it, on one line per paragraph, runs of white space made one.
rendered=$(groff -man -K utf8 -T utf8 -rLL=5000n -P -cbou "$page" | tr -s ' \t\n' '   ')
mentions() { [[ $rendered == *"$1"* ]]; }

# Every string literal in the arguments of the calls that end a run.
messages=$(find "$source_dir/src" -name '*.cpp' ! -name '*_test.cpp' -print0 | xargs -0 perl -0777 -ne '
  s{^\s*//.*$}{}mg;
  while (/\b(?:error|fail|fail_at|report_failure)\s*\(((?:[^;"]|"(?:[^"\\]|\\.)*")*)\)\s*;/g) {
    my $arguments = $1;
    while ($arguments =~ /"((?:[^"\\]|\\.)*)"/g) { print "$1\n" if length $1; }
  }')
[ "$(wc -l <<<"$messages")" -ge 40 ] || fail "found only these message texts in src: $messages"
missing=0
while IFS= read -r text; do
  text=$(tr -s ' ' <<<"$text")
  mentions "$text" || { echo "not in the manual page: \"$text\""; missing=1; }
done <<<"$messages"
[ "$missing" -eq 0 ] || fail "the manual page lacks failure message texts"

# Each configuration key the program takes and each required column has its own entry.
keys=$(grep -ohE '(take\(ini|ini\.get\(SECTION), "[A-Z_]+"' "$source_dir"/src/config/*.cpp |
  sed 's/.*"\(.*\)"/\1/' | sort -u)
columns=$(sed -n '/REQUIRED_COLUMNS\[\] = {/,/};/p' "$source_dir/src/debtors/transactions.h" |
  grep -o '"[^"]*"' | tr -d '"')
[ "$(wc -l <<<"$keys")" -eq 13 ] || fail "expected 13 configuration keys in src, found: $keys"
[ "$(wc -l <<<"$columns")" -eq 8 ] || fail "expected 8 required columns in src, found: $columns"
entries=$(awk 'previous == ".TP" {print} {previous = $0}' "$page" | sed -n 's/^\.B \(\\%\)\{0,1\}//p')
while IFS= read -r name; do
  grep -qxF "$name" <<<"$entries" || fail "no entry (.TP, .B $name) for $name"
done <<<"$keys
$columns"
echo "ok"
