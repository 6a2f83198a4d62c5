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

# Depends must name exactly one package: the one that ships the libxml2 the binary uses.
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d')
libxml2_so=$(ldd "$binary" | awk '$1 ~ /^libxml2\.so/ {print $3}')
[ -n "$libxml2_so" ] || fail "the installed binary does not load libxml2"
owner=$(dpkg-query -S "$(readlink -f "$libxml2_so")" | sed 's/[:,].*//')
[[ $owner == libxml2* ]] || fail "$libxml2_so belongs to $owner, not to a libxml2 package"
[ "$depended" = "$owner" ] || fail "Depends is '$depends', expected the package $owner only"

# And the binary needs no library beyond libxml2 and the C and C++ runtimes that every
# Debian system has, so that one dependency is the whole truth.
while read -r library; do
  case $library in
    libxml2.so.* | libstdc++.so.6 | libgcc_s.so.1 | libc.so.6 | libm.so.6) ;;
    *) fail "the binary needs $library, which Depends does not cover" ;;
  esac
done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

convert_installed_example "$binary" "$root/usr/share/doc/lastschrift/examples" "$scratch"
echo "ok"
