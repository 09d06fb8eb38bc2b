#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each over its seeds for a few
# seconds (FUZZ_SECONDS, default 10; 0 runs the seeds once and mutates nothing). A crash, a
# sanitizer report, a leak, a slow input or an allocation above the target's limit fails the run.
#
# What a run finds lands in fuzz/artifacts/<target>/ (ignored by git), never in the working
# folder. Keep every find as a regression seed: copy it, named after what it caught, into the
# target's seed folder (the bad-input files under tests/data for the readers, fuzz/corpus/<target>
# otherwise), fix the fault, and the test command replays it from then on.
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
# Seeds by layer: the sample and bad-input files the tests use, and the target's own corpus
# folder of earlier finds.
seeds_for() {
  case "$1" in
    graphics_bitmap_fuzz) ls tests/data/graphics/*.bmp ;;
    graphics_jpeg_fuzz) ls tests/data/graphics/*.jpg ;;
    core_*) ls -d tests/data/core/* 2>/dev/null | xargs -r -I{} find {} -type f ;;
  esac
  if [ -d "fuzz/corpus/$1" ]; then find "fuzz/corpus/$1" -type f; fi
}
# Per-target options: the picture readers see every declared size, but no allocation of one
# image may pass 64 MB (a file of 64 KB cannot hold more); the form reader gets the
# description format's tokens.
options_for() {
  case "$1" in
    graphics_bitmap_fuzz | graphics_jpeg_fuzz) echo "-malloc_limit_mb=64" ;;
    core_formreader_fuzz) echo "-dict=fuzz/core_formreader_fuzz.dict" ;;
  esac
}
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${available[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="fuzz/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  seeds_for "$t" | while read -r f; do [ -s "$f" ] && cp "$f" "$corpus/" || true; done
  # shellcheck disable=SC2046
  common=(-max_len=65536 -timeout=30 -report_slow_units=5 -artifact_prefix="$artifacts" $(options_for "$t"))
  if [ "$seconds" -eq 0 ]; then
    echo "== $t: seeds only"
    "$build/fuzz/$t" -runs=0 "${common[@]}" "$corpus"
  else
    echo "== $t: ${seconds}s"
    "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 "${common[@]}" "$corpus"
  fi
done
