# shellcheck shell=bash
# Shell functions that the build, packaging and release tools share; sourced, never run.
#
#   project_version                   the version CMakeLists.txt names (the one place it is)
#   package_installed PACKAGE         true when dpkg has PACKAGE installed
#   missing_packages PACKAGE...       prints each of the packages that is not installed
#   install_packages LOGS PACKAGE...  installs the missing ones with apt-get, without the
#                                     recommended extras, output to LOGS/apt-*.log (root)
#   package_of FILE                   the Debian package that installed FILE
#   source_package_origin NAME DIR    where a licence text from source tree DIR comes from
#   binary_package_origin PACKAGE     where /usr/share/doc/PACKAGE/copyright comes from
#   licence_notice PROGRAM WHAT ORIGIN FILE [LINE_ENDS]
#                                     the notice for a library built into PROGRAM: what it
#                                     is, whence its text, then the text (FILE) unchanged
#   own_licence_notice                the notice of the program's own licence (LICENSE)
#   page_runtime_notice               the notice of emscripten's libraries in lastschrift.html
#   shipped_example_files             the example working directory as it ships: one line
#                                     per file, "SOURCE DESTINATION" (both relative)
#   release_time                      the time every packed file carries, in seconds since
#                                     1970: SOURCE_DATE_EPOCH, else the last commit's time
#   copy_example_files DIR            copies those files into DIR
#   normalise_modes DIR               gives everything below DIR the modes a download has
#                                     (folders and programs 755, other files 644), whatever
#                                     the umask, so that the same tree packs to the same bytes
#   ordinary_build DIR LOGS           builds the ordinary Linux program in DIR, prints its path
#   web_page LOGS                     the web page that the downloads carry, prints its path:
#                                     LASTSCHRIFT_PAGE, else built by tools/build-web
#
# Every function expects `root`, the source tree, to be set by the tool that sources this.
# shellcheck disable=SC2154

project_version() {
  sed -n 's/^project(lastschrift VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing_packages() {
  local package
  for package in "$@"; do
    package_installed "$package" || echo "$package"
  done
}

install_packages() {
  local logs=$1 missing
  shift
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || { echo "missing ${missing[*]}; installing them needs root" >&2; return 1; }
  printf '== packages: installing %s\n' "${missing[*]}"
  apt-get update -q >"$logs/apt-update.log"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
    >"$logs/apt-install.log"
}

package_of() { dpkg-query -S "$(realpath "$1")" | head -n 1 | cut -d: -f1; }

source_package_origin() {
  echo "die Datei debian/copyright aus Debians Quellpaket $1, Version $(dpkg-parsechangelog -l "$2/debian/changelog" -S Version)"
}

binary_package_origin() {
  echo "/usr/share/doc/$1/copyright aus Debians Paket $1, Version $(dpkg-query -W -f='${Version}' "$1")"
}

licence_notice() {
  local program=$1 what=$2 origin=$3 file=$4 line_ends=${5:-}
  [ -f "$file" ] || { echo "no licence file $file" >&2; return 1; }
  echo "In $program ist $what statisch eingebaut."
  echo "Der folgende Text ist${line_ends:+, bis auf $line_ends,} unverändert $origin."
  echo "------------------------------------------------------------------------------"
  echo
  cat "$file"
}

own_licence_notice() {
  echo "lastschrift selbst steht unter der MIT-Lizenz; ihr Text:"
  echo "------------------------------------------------------------------------------"
  echo
  cat "$root/LICENSE"
}

page_runtime_notice() {
  licence_notice lastschrift.html \
    "die Laufzeitbibliothek von Emscripten (musl, libc++, libc++abi, compiler-rt; libxml2 und zlib wie im Programm)" \
    "$(binary_package_origin emscripten)" /usr/share/doc/emscripten/copyright
}

shipped_example_files() {
  sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root/packaging/example-files"
}

release_time() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  else
    git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s
  fi
}

copy_example_files() {
  local source destination
  while read -r source destination; do
    mkdir -p "$(dirname "$1/$destination")"
    cp "$root/$source" "$1/$destination"
  done < <(shipped_example_files)
}

normalise_modes() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -perm /111 -exec chmod 755 {} +
  find "$1" -type f ! -perm /111 -exec chmod 644 {} +
}

ordinary_build() {
  local dir=$1 logs=$2
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    >"$logs/ordinary-configure.log" 2>&1 ||
    { echo "configuring the Linux program failed, see $logs/ordinary-configure.log" >&2; return 1; }
  cmake --build "$dir" -j2 --target lastschrift >"$logs/ordinary-build.log" 2>&1 ||
    { echo "building the Linux program failed, see $logs/ordinary-build.log" >&2; return 1; }
  echo "$dir/lastschrift"
}

web_page() {
  local logs=$1
  if [ -n "${LASTSCHRIFT_PAGE:-}" ]; then
    [ -f "$LASTSCHRIFT_PAGE" ] || { echo "LASTSCHRIFT_PAGE: no file $LASTSCHRIFT_PAGE" >&2; return 1; }
    realpath "$LASTSCHRIFT_PAGE"
    return 0
  fi
  "$root/tools/build-web" >"$logs/build-web.log" 2>&1 ||
    { echo "building the web page failed, see $logs/build-web.log" >&2; return 1; }
  tail -n 1 "$logs/build-web.log"
}
