#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
if [ -x "$build/demo/velmora-demo" ]; then
  exec "$build/demo/velmora-demo" "$@"
else
  exec "$build/gallery/velmora-gallery" "$@"
fi
