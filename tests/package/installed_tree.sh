# shellcheck shell=bash
# Shared checks of an installed lastschrift tree; sourced by the package tests.
# Expects fail() to be defined by the sourcing script.

# The files an installation consists of, relative to the installation prefix.
INSTALLED_FILES="bin/lastschrift
share/doc/lastschrift/copyright
share/doc/lastschrift/examples/config.ini
share/doc/lastschrift/examples/mitglieder.ods
share/doc/lastschrift/examples/mitglieder.tsv
share/doc/lastschrift/examples/mitglieder.xlsx
share/doc/lastschrift/examples/xsd/README.md
share/doc/lastschrift/examples/xsd/pain.008.001.08.xsd
share/doc/lastschrift/examples/xsd/pain.008.001.10.xsd
share/man/man1/lastschrift.1.gz"

# check_installed_tree ROOT PREFIX SOURCE_DIR: exactly the expected files lie below
# ROOT/PREFIX, nothing else below ROOT, and the data files are the project's, unchanged.
check_installed_tree() {
  local root=$1 prefix=$2 source_dir=$3
  local actual expected
  actual=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
  expected=$(sed "s|^|${prefix#/}${prefix:+/}|; s|^/||" <<<"$INSTALLED_FILES" | LC_ALL=C sort)
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") || true
    fail "installed files differ from the expected list (< expected, > installed)"
  fi
  local base=$root/${prefix#/}
  [ -x "$base/bin/lastschrift" ] || fail "bin/lastschrift is not executable"
  local examples=$base/share/doc/lastschrift/examples
  cmp -s "$examples/config.ini" "$source_dir/examples/config.ini" || fail "config.ini differs"
  cmp -s "$examples/mitglieder.tsv" "$source_dir/examples/mitglieder.tsv" ||
    fail "mitglieder.tsv differs"
  cmp -s "$examples/mitglieder.ods" "$source_dir/examples/mitglieder.ods" ||
    fail "mitglieder.ods differs"
  cmp -s "$examples/mitglieder.xlsx" "$source_dir/examples/mitglieder.xlsx" ||
    fail "mitglieder.xlsx differs"
  local schema_file
  for schema_file in README.md pain.008.001.08.xsd pain.008.001.10.xsd; do
    cmp -s "$examples/xsd/$schema_file" "$source_dir/xsd/$schema_file" ||
      fail "xsd/$schema_file differs from the repository's xsd/$schema_file"
  done
  gzip -dc "$base/share/man/man1/lastschrift.1.gz" | cmp -s - "$source_dir/doc/lastschrift.1" ||
    fail "the installed manual page is not doc/lastschrift.1"
  # The copyright file's licence field is LICENSE, each line indented by one space and an
  # empty line written as " ." (a truly empty line would end the field).
  sed -n '/^License: Expat$/,$p' "$base/share/doc/lastschrift/copyright" | tail -n +2 |
    cmp -s - <(sed -e 's/^$/./' -e 's/^/ /' "$source_dir/LICENSE") ||
    fail "share/doc/lastschrift/copyright does not hold LICENSE as its licence"
}

# convert_installed_example BINARY EXAMPLES SCRATCH: converts a copy of the installed example
# with the installed binary and checks summary, status, standard error and the schema.
convert_installed_example() {
  local binary=$1 examples=$2 scratch=$3
  local work=$scratch/work
  cp -r "$examples" "$work"
  local status=0
  (cd "$work" && "$binary" >"$scratch/stdout" 2>"$scratch/stderr") || status=$?
  local expected_summary
  expected_summary=$(printf '%s\n' "✅ SEPA-Datei erfolgreich erstellt" \
    "📄 Version: pain.008.001.08" "🔢 Buchungen: 5" "💶 Summe: 1180.50 EUR" \
    "⚠️ Zeichen ersetzt: 1 (Zeile 4, Spalte Name,Vorname: „ş“ → „s“)")
  if ! cmp -s "$scratch/stdout" <(echo "$expected_summary"); then
    echo "--- expected"; echo "$expected_summary"; echo "--- actual"; cat "$scratch/stdout"
    fail "the installed binary printed another summary"
  fi
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  if [ -s "$scratch/stderr" ]; then
    cat "$scratch/stderr"
    fail "standard error is not empty"
  fi
  if ! (cd "$work" && xmllint --noout --schema xsd/pain.008.001.08.xsd output/lastschrift.xml \
    >"$scratch/xmllint.log" 2>&1); then
    cat "$scratch/xmllint.log"
    fail "xmllint rejects the converted example"
  fi
}
