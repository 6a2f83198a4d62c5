#!/usr/bin/env bash
# Runs the real binary once in a scratch copy of an end-to-end case and checks the result.
#
# Every case starts from the shared base in e2e-base/: its work/ (config.ini and
# mitglieder.tsv of the example) is copied first, and a case holds only what differs.
# A case folder holds:
#   shared     optional, the name of a folder in e2e-base/shared/ that several cases have in
#              common; its without and work/ (as below) are taken before the case's own
#   work/      files copied into the scratch working directory over the base's (xsd/ from
#              the repository is added unless work/ brings its own)
#   without    optional, names of base files (one a line) that the case must not have
#   base_document  optional, paths (one a line, relative like expected/) where the base's
#              document.xml, the example's output, must be written exactly
#   stdout     the exact expected standard output; the exit status must be 1 when it
#              begins with "❌", else 0
#   stdout.libxml2-M.N  optional, takes the place of stdout when the program is linked
#              with libxml2 M.N (LASTSCHRIFT_LIBXML2_VERSION), for a failure that quotes
#              libxml2's own words and these differ between its versions
#   expected/  files that must exist afterwards with exactly this content
#   setup.sh   optional, run in the scratch directory before the program
#   check.sh   optional, run in the scratch directory afterwards; must exit 0
#   produced   optional, paths (one a line, like ./output/x.xml) the run may create or
#              change without a content check here (too large to keep; check.sh looks)
# Every other file must be unchanged afterwards, and the run must add no file that
# expected/ or produced does not name (directories may be added). Standard error must
# stay empty.
# A document that the program accepts with BANK_RULES = GBIC must also validate against the
# German banks' schema in bank_xsd_dir (the optional fourth argument); where that folder or
# xmllint is absent, the case ends as skipped (77) with the reason, after all other checks.
set -u
binary=$1 case_dir=$2 xsd_dir=$3 bank_xsd_dir=${4:-}

scratch=$(mktemp -d)
trap 'chmod -R u+rwX "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

base_dir=$(dirname "$0")/e2e-base
# take_over DIR: DIR's without and work/ applied to the scratch directory.
take_over() {
  if [ -f "$1/without" ]; then
    while IFS= read -r name; do [ -n "$name" ] && rm -f "$scratch/$name"; done <"$1/without"
  fi
  [ ! -d "$1/work" ] || cp -a "$1/work/." "$scratch/"
}
cp -a "$base_dir/work/." "$scratch/"
if [ -f "$case_dir/shared" ]; then
  shared_dir=$base_dir/shared/$(cat "$case_dir/shared")
  [ -d "$shared_dir" ] || fail "no shared folder $shared_dir"
  take_over "$shared_dir"
fi
take_over "$case_dir"
[ -e "$scratch/xsd" ] || [ -e "$case_dir/no_xsd" ] || cp -a "$xsd_dir" "$scratch/xsd"
if [ -f "$case_dir/setup.sh" ]; then
  (cd "$scratch" && bash "$case_dir/setup.sh") || fail "setup.sh failed"
fi

snapshot() {  # every file below the scratch directory with its checksum, every link with its target
  (cd "$scratch" && find . -type f -print0 2>/dev/null | sort -z | xargs -0 -r sha256sum 2>/dev/null
   find . -type l -printf '%l  %p\n' 2>/dev/null | sort)
}
before=$(snapshot)

(cd "$scratch" && "$binary" some arguments that are ignored >"$scratch.out" 2>"$scratch.err")
status=$?
trap 'chmod -R u+rwX "$scratch" 2>/dev/null; rm -rf "$scratch" "$scratch.out" "$scratch.err"' EXIT

expected_stdout=$case_dir/stdout
libxml2_series=$(cut -d. -f1,2 <<<"${LASTSCHRIFT_LIBXML2_VERSION:-}")
[ -f "$case_dir/stdout.libxml2-$libxml2_series" ] &&
  expected_stdout=$case_dir/stdout.libxml2-$libxml2_series
if ! cmp -s "$scratch.out" "$expected_stdout"; then
  echo "--- expected stdout (${expected_stdout##*/})"; cat "$expected_stdout"
  echo "--- actual stdout"; cat "$scratch.out"
  fail "stdout differs"
fi
[ -s "$scratch.err" ] && { cat "$scratch.err"; fail "stderr is not empty"; }
expected_status=0
head -c 3 "$expected_stdout" | grep -q '❌' && expected_status=1
[ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"

declare -A expected_files=()
if [ -d "$case_dir/expected" ]; then
  while IFS= read -r -d '' file; do
    relative=${file#"$case_dir/expected/"}
    expected_files["./$relative"]=1
    cmp -s "$file" "$scratch/$relative" || {
      diff "$file" "$scratch/$relative" | head -20
      fail "$relative differs from the expected file (or is missing)"
    }
  done < <(find "$case_dir/expected" -type f -print0)
fi

if [ -f "$case_dir/base_document" ]; then
  while IFS= read -r relative; do
    [ -n "$relative" ] || continue
    expected_files["./$relative"]=1
    cmp -s "$base_dir/document.xml" "$scratch/$relative" || {
      diff "$base_dir/document.xml" "$scratch/$relative" | head -20
      fail "$relative differs from the example's document (or is missing)"
    }
  done <"$case_dir/base_document"
fi

if [ -f "$case_dir/produced" ]; then
  while IFS= read -r path; do [ -n "$path" ] && expected_files["$path"]=1; done <"$case_dir/produced"
fi

after=$(snapshot)
while read -r sum path; do
  [ -n "$path" ] || continue
  [ -n "${expected_files[$path]:-}" ] && continue
  grep -qxF "$sum  $path" <<<"$before" || fail "$path was changed or added by the run"
done <<<"$after"
while read -r sum path; do
  [ -n "$path" ] || continue
  grep -qxF "$sum  $path" <<<"$after" || [ -n "${expected_files[$path]:-}" ] ||
    fail "$path was removed or changed by the run"
done <<<"$before"

if [ -f "$case_dir/check.sh" ]; then
  (cd "$scratch" && bash "$case_dir/check.sh") || fail "check.sh failed"
fi

# The value of `key` in config.ini (the last such line, as the program takes it).
config_value() {
  sed -n "s/^[[:space:]]*$1[[:space:]]*[=:][[:space:]]*\(.*[^[:space:]]\)[[:space:]]*\$/\1/Ip" \
    "$scratch/config.ini" 2>/dev/null | tail -n 1
}
if [ "$status" = 0 ] && [ "$(config_value BANK_RULES)" = GBIC ]; then
  gbic_schema=$bank_xsd_dir/$(config_value PAIN_VERSION)_GBIC_5.xsd
  if [ ! -f "$gbic_schema" ]; then
    echo "ok; SKIP the German banks' schema check: $gbic_schema is absent"
    exit 77
  fi
  command -v xmllint >/dev/null || { echo "ok; SKIP the German banks' schema check: no xmllint"; exit 77; }
  document=$scratch/$(config_value OUT_FILE)
  xmllint --noout --schema "$gbic_schema" "$document" >"$scratch.gbic" 2>&1 || {
    cat "$scratch.gbic"; rm -f "$scratch.gbic"
    fail "the accepted document does not validate against $gbic_schema"
  }
  rm -f "$scratch.gbic"
  echo "ok, and valid against $gbic_schema"
  exit 0
fi
echo "ok"
