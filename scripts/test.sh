#!/usr/bin/env bash
# Builds Glyphora and runs every test (unit tests offscreen, end-to-end tests
# under an Xvfb server that the harness starts and stops itself).
# With --ci first (as .ci/run calls it) the build treats warnings as errors
# and the unit tests then run once more under the sanitizers
# (scripts/sanitize.sh). Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
ci=false
if [[ ${1:-} == --ci ]]; then
  ci=true
  shift
  export GLYPHORA_CMAKE_OPTIONS="-DGLYPHORA_WERROR=ON"
fi
scripts/deps.sh build test
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
if $ci; then
  scripts/sanitize.sh
fi
