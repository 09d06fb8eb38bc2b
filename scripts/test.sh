#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
# The written conventions (layers, names, tests that can fail); style only, before the long build.
python3 scripts/check-conventions.py
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The fuzz targets build with clang; here they only replay their seeds, so the run stays
# repeatable (scripts/fuzz-build.sh fuzzes for longer).
if command -v clang++ >/dev/null 2>&1; then
  FUZZ_SECONDS=0 bash scripts/fuzz-build.sh
fi
# Two private print schedulers, never the machine's own: one with a default queue that stores
# each job's document (the printing tests read it back), one with no printer at all. Both stop
# when this script ends, however it ends.
cups_queue=$(mktemp -d /tmp/velmora-cups.XXXXXX)
cups_empty=$(mktemp -d /tmp/velmora-cups.XXXXXX)
stop_cups() {
  bash scripts/cups-private.sh stop "$cups_queue" || true
  bash scripts/cups-private.sh stop "$cups_empty" || true
  rm -rf "$cups_queue" "$cups_empty"
}
trap stop_cups EXIT
bash scripts/cups-private.sh start "$cups_queue" velmora-pdf
bash scripts/cups-private.sh start "$cups_empty"
export CUPS_SERVER="$cups_queue/cups.sock"
export VELMORA_CUPS_QUEUE=velmora-pdf
export VELMORA_CUPS_OUTPUT="$cups_queue/velmora-pdf.pdf"
export VELMORA_CUPS_EMPTY_SERVER="$cups_empty/cups.sock"
# The real-window cases share one screen, so they run apart, on a display of their own.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE realwindow
bash scripts/realwindow.sh "$build"
