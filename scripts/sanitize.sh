#!/usr/bin/env bash
# Builds the unit tests with the address and undefined-behaviour sanitizers
# into build-sanitize/ and runs them (the end-to-end tests run in build/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
if [[ ! -f build-sanitize/CMakeCache.txt ]]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHORA_SANITIZE=ON -DGLYPHORA_BENCH=OFF >/dev/null
fi
cmake --build build-sanitize -j"$(nproc)" --target glyphora_unit_tests
cd build-sanitize
ctest --output-on-failure -j"$(nproc)" -L unit "$@"
