#!/usr/bin/env bash
# Builds the Debian package from a configured build tree, unpacks it into a scratch root
# and converts the installed example with the installed binary.
#
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build_dir=$1 source_dir=$2 version=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/installed_tree.sh"

if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1
then
  cat "$scratch/cpack.log"
  fail "cpack failed"
fi
packages=("$scratch"/cpack/*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  fail "expected one .deb, got: ${packages[*]}"
fi
deb=${packages[0]}

[ "$(dpkg-deb -f "$deb" Package)" = lastschrift ] || fail "package name is not lastschrift"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"

root=$scratch/root
dpkg -x "$deb" "$root"
check_installed_tree "$root" /usr "$source_dir"
binary=$root/usr/bin/lastschrift

# Depends must name exactly two packages: those that ship the libxml2 and the zlib the
# binary uses, each with at least the version it was built with.
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d')
# The package that installed FILE: with /lib a link to /usr/lib, dpkg may know it under
# /lib only.
owner_of() {
  local file
  file=$(readlink -f "$1")
  dpkg-query -S "$file" 2>/dev/null || dpkg-query -S "${file#/usr}"
}
owners=""
for library_and_package in libxml2:libxml2 libz:zlib; do
  library=${library_and_package%:*} package=${library_and_package#*:}
  shared_object=$(ldd "$binary" | awk -v name="$library.so" 'index($1, name) == 1 {print $3}')
  [ -n "$shared_object" ] || fail "the installed binary does not load $library"
  owner=$(owner_of "$shared_object" | sed 's/[:,].*//')
  [[ $owner == "$package"* ]] || fail "$shared_object belongs to $owner, not to a $package package"
  installed=$(dpkg-query -W -f='${Version}' "$owner")
  epoch=""
  [[ $installed != *:* ]] || epoch=${installed%%:*}:
  required=$(sed -n "s/.*$owner (>= \([^)]*\)).*/\1/p" <<<"$depends")
  [[ -n $required && $required == "$epoch"* ]] &&
    dpkg --compare-versions "$installed" ge "$required" ||
    fail "Depends is '$depends', expected $owner (>= ${epoch}…) that $installed satisfies"
  owners+=$owner$'\n'
done
[ "$depended" = "${owners%$'\n'}" ] ||
  fail "Depends is '$depends', expected the packages $(echo $owners) only"

# And the binary needs no library beyond libxml2, zlib and the C and C++ runtimes that
# every Debian system has, so that these dependencies are the whole truth.
while read -r library; do
  case $library in
    libxml2.so.* | libz.so.1 | libstdc++.so.6 | libgcc_s.so.1 | libc.so.6 | libm.so.6) ;;
    *) fail "the binary needs $library, which Depends does not cover" ;;
  esac
done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

convert_installed_example "$binary" "$root/usr/share/doc/lastschrift/examples" "$scratch"
echo "ok"
