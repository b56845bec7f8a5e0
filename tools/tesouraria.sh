#!/usr/bin/env bash
# Set-up, build, run and test on Debian 12.
#   tools/tesouraria.sh run    install what is missing, build, create the embedded
#                              demonstration database when absent, start the program
#   tools/tesouraria.sh test   install what is missing, build, run every test (the
#                              server-mode tests against a Firebird server started on
#                              127.0.0.1 for the run, the printing ones against a print
#                              scheduler of their own; both stopped afterwards)
#   tools/tesouraria.sh build  install what is missing and build only
#   tools/tesouraria.sh package  build the Debian package (build/pacote/tesouraria_*.deb)
#                              and check it: lintian without errors, its files and
#                              dependencies
#   tools/tesouraria.sh bench  build and run every benchmark at its default size (the
#                              server ones against a Firebird server started for the run)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD="$ROOT/build"

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev libgl-dev
          firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
          libjpeg62-turbo-dev qt6-translations-l10n libcups2-dev libxlsxwriter-dev libsodium-dev libssl-dev
          fonts-liberation2 fonts-wine fonts-ebgaramond)
TEST_PACKAGES=(firebird3.0-server iproute2 poppler-utils cups-daemon cups-client unzip)
PACKAGE_PACKAGES=(dpkg-dev lintian)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  fi
}

build() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESOURARIA_WERROR=ON >/dev/null
  cmake --build "$BUILD" -j "$(nproc)"
}

demo_database() {
  local ini="$BUILD/ZELTESOURARIA.INI"
  if [ ! -f "$ini" ]; then
    mkdir -p "$BUILD/dados"
    local db="$BUILD/dados/tesouraria.fdb"
    [ -f "$db" ] || "$BUILD/tesouraria-admin" init "$db" --demo
    printf '[DADOS]\r\nSERVIDOR=%s\r\n' "$db" > "$ini"
    echo "== configuration written to $ini"
  fi
}

# The Debian package, built and checked: lintian finds no error, it holds the
# programs, the menu entry, the icon and the manual pages, and names its dependencies.
package() {
  rm -f "$BUILD"/pacote/tesouraria_*.deb
  (cd "$BUILD" && cpack -G DEB >/dev/null)
  local deb
  deb=$(ls "$BUILD"/pacote/tesouraria_*.deb)
  echo "== package: $deb"
  lintian --fail-on error "$deb"
  local files
  files=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/tesouraria ./usr/bin/tesouraria-admin \
           ./usr/share/applications/tesouraria.desktop \
           ./usr/share/icons/hicolor/scalable/apps/tesouraria.svg \
           ./usr/share/man/man1/tesouraria.1.gz ./usr/share/man/man1/tesouraria-admin.1.gz \
           ./usr/share/doc/tesouraria/copyright; do
    grep -q " $f\$" <<<"$files" || { echo "== the package lacks $f" >&2; return 1; }
  done
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in qt6-qpa-plugins libqt6widgets6 libqt6charts6 libfbclient2 firebird3.0-server-core libjpeg62-turbo \
           libxlsxwriter libsodium23 libcups2 fonts-liberation2; do
    grep -q "$d" <<<"$depends" || { echo "== the package does not depend on $d: $depends" >&2; return 1; }
  done
  # The programs as packaged run (here, with the libraries already installed).
  local root
  root=$(mktemp -d)
  dpkg-deb -x "$deb" "$root"
  "$root/usr/bin/tesouraria" --version >/dev/null
  "$root/usr/bin/tesouraria-admin" --version >/dev/null
  rm -rf "$root"
  echo "== package checked: lintian without errors, files and dependencies in place, programs run"
}

case "${1:-}" in
  run)
    install_missing "${PACKAGES[@]}"
    build
    demo_database
    exec "$BUILD/tesouraria"
    ;;
  build)
    install_missing "${PACKAGES[@]}"
    build
    ;;
  package)
    install_missing "${PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    build
    package
    ;;
  test)
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    build
    package
    # shellcheck source=tools/fbserver.sh
    source "$ROOT/tools/fbserver.sh"
    # shellcheck source=tools/cupsserver.sh
    source "$ROOT/tools/cupsserver.sh"
    fbserver_start
    trap 'fbserver_stop; cupsserver_stop' EXIT
    cupsserver_start
    export ZEL_TEST_SERVER=127.0.0.1 ZEL_TEST_SERVER_DIR="$FBSERVER_DIR" ZEL_TEST_SERVER_PASSWORD="$FBSERVER_PASSWORD"
    export ZEL_TEST_CUPS="$CUPSSERVER_SOCKET" ZEL_TEST_CUPS_SAIDA="$CUPSSERVER_SAIDA"
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$BUILD" --output-on-failure -j 2
    ;;
  bench)
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build
    source "$ROOT/tools/fbserver.sh"
    fbserver_start
    trap fbserver_stop EXIT
    export ZEL_TEST_SERVER=127.0.0.1 ZEL_TEST_SERVER_DIR="$FBSERVER_DIR" ZEL_TEST_SERVER_PASSWORD="$FBSERVER_PASSWORD"
    export QT_QPA_PLATFORM=offscreen
    for b in "$BUILD"/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b"
    done
    ;;
  *)
    sed -n '2,14p' "$0"
    exit 2
    ;;
esac
