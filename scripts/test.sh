#!/usr/bin/env bash
# Builds Glyphora and runs every test (unit tests offscreen, end-to-end tests
# under an Xvfb server that the harness starts and stops itself).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
