#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run and test, and generates the locales it needs.
# Idempotent and non-interactive: packages already present are skipped.
# `install-deps.sh web` installs only the browser build's tools instead (scripts/web.sh asks for them).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev clang-format-14
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev librecast-dev libstb-dev
  libsdl2-dev libsdl2-ttf-dev libegl-dev libgles-dev libgl-dev libopengl-dev
  fonts-dejavu-core fonts-wqy-microhei fonts-tlwg-loma-ttf
  xvfb xauth
  # the balance simulator's plots (tools/simplot/plot_report.py)
  python3 python3-matplotlib
  # the installed desktop entry and metainfo are validated (InstallLayoutTest); CPack's dependency scan needs file
  desktop-file-utils appstream file
  # scripts/fresh-check.sh makes fresh Debian 12 roots with it (run as root) and checks the package with lintian
  debootstrap lintian
  # tools/store_fault_sweep.sh fails the store's system calls one by one (CI runs it)
  strace
  # the game's culture (en_US.UTF-8) and the comma-decimal locale the formatting tests run under
  locales
)

# The browser build (scripts/web.sh): the compiler, the browser its test drives, node for the driver, dpkg-dev to
# unpack Debian's source packages of the wrapped libraries, tcl for SQLite's amalgamation, fonttools to cut fonts,
# PIL to scale the home-screen icons.
web_packages=(emscripten chromium dpkg-dev tcl python3-fonttools python3-pil)
# A node that came with its own npm (another vendor's nodejs package) conflicts with Debian's npm: ask only if absent.
command -v npm >/dev/null 2>&1 || web_packages+=(nodejs npm)

# Locales generated below when the system lacks them (each "name.UTF-8" from the source "name").
locales=(en_US de_DE)

has_locale() { locale -a 2>/dev/null | grep -qix "${1}.utf8"; }

generate_locales() {
  for name in "${locales[@]}"; do
    has_locale "$name" && continue
    echo "install-deps: generating the ${name}.UTF-8 locale"
    # localedef exits 1 when it only warned; the check after it is what counts.
    $SUDO localedef -i "$name" -c -f UTF-8 -A /usr/share/locale/locale.alias "${name}.UTF-8" || true
    has_locale "$name" || { echo "install-deps: could not generate ${name}.UTF-8" >&2; exit 1; }
  done
}

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

web=0
if [ "${1:-}" = web ]; then
  packages=("${web_packages[@]}")
  web=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "$web" -eq 1 ] || generate_locales
