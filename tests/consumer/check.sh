#!/usr/bin/env bash
# check.sh installed|embedded <tree> <velmora build folder> <work folder> <c++ compiler> <c compiler>
# Builds and runs the consumer project in tests/consumer/project against the Velmora libraries:
#   installed: cmake --install of the build folder into a prefix, then find_package(Velmora),
#              and a grid printed through its menu to a PDF that is read back;
#   embedded:  add_subdirectory of the tree (only the core library is built, to stay quick).
set -euo pipefail
way=$1 tree=$2 build=$3 work=$4 cxx=$5 cc=$6
rm -rf "$work"
mkdir -p "$work"
args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc")
if command -v ccache >/dev/null 2>&1; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
case "$way" in
  installed)
    cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
    test -f "$work/prefix/lib/cmake/Velmora/VelmoraConfig.cmake"
    cmake -S "$tree/tests/consumer/project" -B "$work/build" "${args[@]}" -DCMAKE_PREFIX_PATH="$work/prefix"
    cmake --build "$work/build"
    "$work/build/uses_core"
    "$work/build/uses_controls"
    "$work/build/uses_report" "$work"
    pdftotext "$work/grid.pdf" - | grep -q "Data Printout"
    pdftotext "$work/grid.pdf" - | grep -q "Grayling"
    ;;
  embedded)
    cmake -S "$tree/tests/consumer/project" -B "$work/build" "${args[@]}" -DVELMORA_SOURCE_DIR="$tree"
    cmake --build "$work/build" --target uses_core
    "$work/build/uses_core"
    ;;
  *) echo "unknown way: $way" >&2; exit 2 ;;
esac
