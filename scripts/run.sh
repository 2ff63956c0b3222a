#!/usr/bin/env bash
# Builds Glyphora and runs it on the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/build.sh --target glyphora
exec build/bin/glyphora "$@"
