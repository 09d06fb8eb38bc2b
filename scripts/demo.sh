#!/usr/bin/env bash
# Builds the demo, makes its sample table and the alias DBDEMOS (once), and starts it.
#   scripts/demo.sh           build, make the sample, start the demo
#   scripts/demo.sh --build   build the demo and its sample generator only (the real-window
#                             suite runs the program built here, as a user gets it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-release
if [ "${1:-}" = "--build" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
  cmake --build "$build" -j "$(nproc)" --target velmora-demo velmora-demo-sample
  exit 0
fi
bash scripts/setup-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
data="${XDG_DATA_HOME:-$HOME/.local/share}/velmora/dbdemos.sqlite"
"$build/demo/velmora-demo-sample" "$data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the demo on. To run it on a virtual one:"
  echo "  Xvfb :99 -screen 0 1280x800x24 & DISPLAY=:99 $build/demo/velmora-demo"
  echo "(then look at it with, for example: DISPLAY=:99 import -window root demo.png)"
  exit 1
fi
exec "$build/demo/velmora-demo"
