#!/usr/bin/env bash
# Puts the page's own files beside the build's script, wasm and data: finish-page.sh SOURCE_ROOT PAGE_DIR.
# The page, its manifest and icons, and the service worker with the digest of this build's files in its
# cache's name (a new build replaces what an installed page kept).
set -euo pipefail
shopt -s nullglob # a build without the later fonts has no Fonts/

root="$1"
page="$2"
web="$root/src/app/web"

cp "$web/index.html" "$web/manifest.webmanifest" "$page/"
/usr/bin/python3 "$root/scripts/web/make-icons.py" "$root/resources/Atlas/UI/millstone.png" "$page"
version="$(cd "$page" && cat index.html manifest.webmanifest millstone.js millstone.wasm millstone.data Fonts/* |
  sha256sum | cut -c1-16)"
sed "s/@PAGE_VERSION@/$version/" "$web/service-worker.js" >"$page/service-worker.js"
