#!/usr/bin/env bash
# fresh-check.sh [WORK_FOLDER]: proves the README's two commands and the Debian package on machines that
# have never seen the project. Needs root and debootstrap; without them it says so and exits 0.
#   1. a minimal Debian 12 root is made with debootstrap from the mirror this machine's apt uses;
#   2. a copy of it gets the project (without build/), and the README's commands run inside it (chroot):
#      `bash scripts/test.sh` (the suite, then the game's page in headless Chromium: as root, without a
#      display and with the chroot's bare /dev/shm, which the page test's browser flags allow for), then
#      `bash scripts/play.sh --seconds 3` (no display: off-screen), then
#      `bash scripts/package.sh`, and Debian's package checker (lintian, installed by the scripts) must
#      find no error and no warning in the package;
#   3. a second, untouched copy installs that package with apt, validates its desktop entry and metainfo,
#      and runs `millstone --headless --seconds 5` from another folder, found on a player's PATH.
# Whatever step 2 or 3 finds missing belongs in scripts/install-deps.sh or the package's dependencies.
# WORK_FOLDER (default /var/tmp/millstone-fresh) keeps the base root (reused between runs) and the logs;
# the two working roots are removed after a run that passes and kept for a look after one that fails.
# About 18 minutes here on five cores once the base root exists (half a minute more to make it); the test
# command takes 14 of them, about half of that the browser build's first run (its tools, then its libraries
# from Debian's sources, then the game).
set -euo pipefail
cd "$(dirname "$0")/.."
project=$(pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-check: skipped (needs root for debootstrap and chroot)"
  exit 0
fi
if ! command -v debootstrap >/dev/null; then
  echo "fresh-check: skipped (debootstrap is not installed: apt-get install debootstrap)"
  exit 0
fi

work=${1:-/var/tmp/millstone-fresh}
mkdir -p "$work"
# The mirror apt already uses here (deb822 sources first, then the one-line form).
mirror=$(grep -hoE '^URIs: *http[^ ]+/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1 | awk '{print $2}' || true)
[ -n "$mirror" ] || mirror=$(grep -hoE '^deb +http[^ ]+/debian/? ' /etc/apt/sources.list 2>/dev/null | head -n1 | awk '{print $2}' || true)
mirror=${mirror:-http://deb.debian.org/debian}

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

enter() { # enter ROOT: mounts what builds and apt need inside ROOT
  local root=$1
  for m in proc sys dev dev/pts; do
    mkdir -p "$root/$m"
    case $m in
      proc) mount -t proc proc "$root/proc" ;;
      sys) mount -t sysfs sys "$root/sys" ;;
      *) mount --bind "/$m" "$root/$m" ;;
    esac
    mounted+=("$root/$m")
  done
  # The root reaches the network as this machine does: its resolver, and the certificate authorities it
  # trusts (behind a TLS-inspecting proxy that includes the proxy's, without which the browser test's npm
  # install is refused); Debian's ca-certificates adds them to the root's own when the scripts install it.
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /etc/ssl/certs/ca-certificates.crt "$root/usr/local/share/ca-certificates/this-machine.crt"
  fi
}
leave() {
  cleanup
  mounted=()
}
in_root() { # in_root ROOT COMMAND...: as a fresh login would, without this machine's environment; the
  # PATH is root's with the games folders a player's login adds (Debian's /etc/profile)
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/games:/usr/games bash -c "$*"
}

start=$(date +%s)
step() { echo "== fresh-check [$(($(date +%s) - start))s]: $*"; }

base="$work/base"
if [ ! -f "$base/.complete" ]; then
  step "making a Debian 12 root from $mirror"
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; echo "fresh-check: debootstrap failed"; exit 1; }
  touch "$base/.complete"
fi

build="$work/build-root"
step "copying the base root and the project into $build"
rm -rf "$build"
cp -a "$base" "$build"
mkdir -p "$build/root/millstone"
tar -C "$project" --exclude=./build --exclude=./.git -cf - . | tar -C "$build/root/millstone" -xf -
enter "$build"
# A fresh machine has sudo and git only if someone put them there; the scripts must not need either.
step "bash scripts/test.sh"
in_root "$build" "cd /root/millstone && bash scripts/test.sh" >"$work/test.log" 2>&1 ||
  { tail -n 40 "$work/test.log"; echo "fresh-check: scripts/test.sh failed on a fresh root (log: $work/test.log)"; exit 1; }
step "bash scripts/play.sh --seconds 3"
in_root "$build" "cd /root/millstone && SDL_AUDIODRIVER=dummy bash scripts/play.sh --seconds 3" >"$work/play.log" 2>&1 ||
  { tail -n 40 "$work/play.log"; echo "fresh-check: scripts/play.sh failed on a fresh root (log: $work/play.log)"; exit 1; }
step "bash scripts/package.sh"
in_root "$build" "cd /root/millstone && bash scripts/package.sh" >"$work/package.log" 2>&1 ||
  { tail -n 40 "$work/package.log"; echo "fresh-check: scripts/package.sh failed (log: $work/package.log)"; exit 1; }
deb=$(ls "$build"/root/millstone/build/release/millstone_*.deb | head -n1)
step "lintian $(basename "$deb")"
in_root "$build" "cd /root/millstone && lintian --allow-root --tag-display-limit 0 --fail-on error,warning build/release/$(basename "$deb")" \
  >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; echo "fresh-check: lintian finds errors or warnings in the package (log: $work/lintian.log)"; exit 1; }
leave

install="$work/install-root"
step "installing $(basename "$deb") into a second fresh root"
rm -rf "$install"
cp -a "$base" "$install"
cp "$deb" "$install/tmp/"
enter "$install"
in_root "$install" "export DEBIAN_FRONTEND=noninteractive && apt-get update -q && apt-get install -y -q /tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log"; echo "fresh-check: the package did not install"; exit 1; }
in_root "$install" "export DEBIAN_FRONTEND=noninteractive && apt-get install -y -q --no-install-recommends desktop-file-utils appstream" \
  >>"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log"; echo "fresh-check: the validators did not install"; exit 1; }
in_root "$install" "desktop-file-validate /usr/share/applications/*.desktop && appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml" ||
  { echo "fresh-check: the installed desktop entry or metainfo does not validate"; exit 1; }
in_root "$install" "cd / && millstone --version && SDL_AUDIODRIVER=dummy millstone --headless --seconds 5 --save /tmp/s.db --log /tmp/game.log >/dev/null 2>&1 && grep -q 'Quit after 300 frames' /tmp/game.log && millstone --dump-save /tmp/s.db | head -n 3" ||
  { tail -n 20 "$install/tmp/game.log" 2>/dev/null; echo "fresh-check: the installed game did not run headless"; exit 1; }
in_root "$install" "millstone --data /nonexistent; test \$? -eq 2" || { echo "fresh-check: --data /nonexistent did not exit 2"; exit 1; }
leave
# The two roots take a few gigabytes; the logs stay, the base root is kept for the next run.
rm -rf "$build" "$install"
step "done: the README's commands and the package work on fresh Debian 12 roots"
