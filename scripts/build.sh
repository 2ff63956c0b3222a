#!/usr/bin/env bash
# Configures and builds into build/ (shared by run.sh and test.sh; bench/run
# builds its own targets in the same folder). GLYPHORA_CMAKE_OPTIONS adds
# configure options (CI: -DGLYPHORA_WERROR=ON), also to an existing build/.
set -euo pipefail
cd "$(dirname "$0")/.."
read -r -a options <<<"${GLYPHORA_CMAKE_OPTIONS:-}"
if [[ ! -f build/CMakeCache.txt || ${#options[@]} -gt 0 ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
fi
cmake --build build -j"$(nproc)" "$@"
