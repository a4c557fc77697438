#!/usr/bin/env bash
# Installs the packages if needed, builds the game (release) and starts it in a window.
# Extra arguments go to the game (try --help).
# With no display (no DISPLAY and no WAYLAND_DISPLAY) it says so, plays ten seconds off-screen and prints the
# path of a screenshot of the last frame instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target millstone
game=build/release/src/app/millstone

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  shot="${PLAY_SCREENSHOT:-$(mktemp -d)/millstone.png}"
  # Ten seconds unless the arguments say how long.
  length=(--seconds 10)
  for argument in "$@"; do
    [[ "$argument" == --seconds* ]] && length=()
  done
  echo "No display here: playing ${length[1]:-the given} seconds off-screen."
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$game" "${length[@]}" --screenshot "$shot" "$@"
  echo "Screenshot of the last frame: $shot"
  exit 0
fi
exec "$game" "$@"
