#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each over its seeds for a few
# seconds (FUZZ_SECONDS, default 10; 0 runs the seeds once and mutates nothing). A crash, a
# sanitizer report or a leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
build=build-fuzz
seconds=${FUZZ_SECONDS:-10}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link"
targets=$(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./||; s|\.cpp$||')
# Only targets whose library exists are configured; build those.
available=()
for t in $targets; do
  if ninja -C "$build" -t query "$t" >/dev/null 2>&1; then available+=("$t"); fi
done
cmake --build "$build" -j "$(nproc)" --target "${available[@]}"
# Seeds by layer: the sample and bad-input files the tests use.
seeds_for() {
  case "$1" in
    graphics_bitmap_fuzz) ls tests/data/graphics/*.bmp ;;
    graphics_jpeg_fuzz) ls tests/data/graphics/*.jpg ;;
    core_*) ls -d tests/data/core/* 2>/dev/null | xargs -r -I{} find {} -type f ;;
  esac
}
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${available[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds_for "$t" | while read -r f; do [ -s "$f" ] && cp "$f" "$corpus/" || true; done
  if [ "$seconds" -eq 0 ]; then
    echo "== $t: seeds only"
    "$build/fuzz/$t" -runs=0 -max_len=65536 "$corpus"
  else
    echo "== $t: ${seconds}s"
    "$build/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 "$corpus"
  fi
done
