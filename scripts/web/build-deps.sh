#!/usr/bin/env bash
# Builds the libraries the engine wraps for the browser, from Debian's own source packages, with Emscripten,
# into one static prefix under build/web-deps/ named after the packages' versions. A prefix that is complete
# is kept: a second run only says so. The system's apt configuration is never touched: the source entries,
# lists and cache live in a private folder beside the prefixes.
# Prints the prefix's path as its last line.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
deps="$root/build/web-deps"
jobs="${WEB_JOBS:-6}"

# Debian source package, in build order.
sources=(libsdl2 freetype libsdl2-ttf sqlite3 recastnavigation)

aptdir="$deps/apt"
apt_opts=(
  -o "Dir::Etc::SourceList=$aptdir/sources.list"
  -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
  -o "Dir::State::Lists=$aptdir/lists"
  -o "Dir::Cache=$aptdir/cache"
  -o "APT::Sandbox::User=root"
)

private_apt_update() {
  mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  : >"$aptdir/sources.list"
  # The same mirrors the system's apt reads, as source entries.
  local entries=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && entries+="$(sed 's/^Types:.*/Types: deb-src/' "$f")"$'\n\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$aptdir/sources.list" || true
  fi
  printf '%s' "$entries" >"$aptdir/sources.list.d/web-src.sources"
  echo "web-deps: reading Debian's source lists (private apt folder $aptdir)" >&2
  apt-get "${apt_opts[@]}" -q update >&2
}

source_version() {
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

[ -f "$aptdir/lists/.updated" ] || { private_apt_update && touch "$aptdir/lists/.updated"; }

# Bump when the recipe below changes what a prefix holds.
recipe=2
key="r${recipe}_emcc-$(emcc --version | head -1 | awk '{print $NF == "()" ? $(NF-1) : $NF}')"
declare -A version
for s in "${sources[@]}"; do
  v="$(source_version "$s")"
  [ -n "$v" ] || { echo "web-deps: no Debian source package '$s' in the lists" >&2; exit 1; }
  version[$s]="$v"
  key+="_${s}-${v}"
done
# The folder is named by a digest of the versions (they make too long a name); VERSIONS inside lists them.
prefix="$deps/prefix-$(printf '%s' "$key" | sha1sum | cut -c1-12)"

if [ -f "$prefix/.complete" ]; then
  echo "web-deps: libraries already built for these versions in $prefix (skipping)" >&2
  echo "$prefix"
  exit 0
fi

rm -rf "$prefix"
mkdir -p "$prefix" "$deps/src"

fetch() { # source package -> unpacked tree
  local s="$1" v="${version[$1]}" dir
  if [ ! -f "$deps/src/.fetch-${s}-${v}" ]; then
    echo "web-deps: fetching Debian's source of $s $v" >&2
    (cd "$deps/src" && apt-get "${apt_opts[@]}" -q source --only-source "${s}=${v}" >&2)
    touch "$deps/src/.fetch-${s}-${v}"
  fi
  local upstream="${v#*:}"
  upstream="${upstream%-*}"
  upstream="${upstream%%+*}"
  dir="$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "${s}-${upstream}*" | head -1)"
  [ -n "$dir" ] || { echo "web-deps: unpacked source of $s not found" >&2; exit 1; }
  echo "$dir"
}

cmake_lib() { # name, source dir, cmake options...
  local name="$1" src="$2"
  shift 2
  echo "web-deps: building $name" >&2
  rm -rf "$deps/obj/$name"
  emcmake cmake -S "$src" -B "$deps/obj/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >&2
  cmake --build "$deps/obj/$name" -j "$jobs" >&2
  cmake --install "$deps/obj/$name" >&2
}

start=$SECONDS
cmake_lib SDL2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
cmake_lib SDL2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
cmake_lib recastnavigation "$(fetch recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF

# SQLite: its source tree makes the amalgamation natively; the amalgamation compiles with emcc. The page has no
# threads, and the game loads no extensions.
sqlite_src="$(fetch sqlite3)"
echo "web-deps: building SQLite" >&2
rm -rf "$deps/obj/sqlite3" && mkdir -p "$deps/obj/sqlite3"
(cd "$deps/obj/sqlite3" && "$sqlite_src/configure" >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
emcc -O2 -c "$deps/obj/sqlite3/sqlite3.c" -o "$deps/obj/sqlite3/sqlite3.o" -DSQLITE_THREADSAFE=0 \
  -DSQLITE_OMIT_LOAD_EXTENSION
mkdir -p "$prefix/lib" "$prefix/include"
emar rcs "$prefix/lib/libsqlite3.a" "$deps/obj/sqlite3/sqlite3.o"
cp "$deps/obj/sqlite3/sqlite3.h" "$sqlite_src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
  cp "$deps/obj/sqlite3/sqlite3.h" "$prefix/include/"

# stb's image reader and writer: Debian ships them as headers (libstb-dev); their code is compiled here.
echo "web-deps: building stb" >&2
mkdir -p "$deps/obj/stb"
printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n' \
  >"$deps/obj/stb/stb.c"
mkdir -p "$prefix/include/stb"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$prefix/include/stb/"
emcc -O2 -c "$deps/obj/stb/stb.c" -I"$prefix/include" -o "$deps/obj/stb/stb.o"
emar rcs "$prefix/lib/libstb.a" "$deps/obj/stb/stb.o"

# The header-only libraries, from Debian's packages, in a folder of their own: /usr/include itself must not be
# on the browser build's include path.
mkdir -p "$prefix/include/host"
for lib in nlohmann glm; do
  [ -d "/usr/include/$lib" ] || { echo "web-deps: /usr/include/$lib is missing (scripts/install-deps.sh)" >&2; exit 1; }
  ln -sfn "/usr/include/$lib" "$prefix/include/host/$lib"
done

printf '%s\n' "$key" | tr '_' '\n' >"$prefix/VERSIONS"
touch "$prefix/.complete"
echo "web-deps: built in $((SECONDS - start)) s into $prefix" >&2
echo "$prefix"
