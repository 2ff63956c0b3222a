#!/usr/bin/env bash
# Builds the unit tests with the address and undefined-behaviour sanitizers
# into build-sanitize/ and runs them (the end-to-end tests run in build/).
# GLYPHORA_CMAKE_OPTIONS adds configure options, as for scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
read -r -a options <<<"${GLYPHORA_CMAKE_OPTIONS:-}"
if [[ ! -f build-sanitize/CMakeCache.txt || ${#options[@]} -gt 0 ]]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHORA_SANITIZE=ON -DGLYPHORA_BENCH=OFF \
    "${options[@]}" >/dev/null
fi
cmake --build build-sanitize -j"$(nproc)" --target glyphora_unit_tests
cd build-sanitize
ctest --output-on-failure -j"$(nproc)" -L unit "$@"
