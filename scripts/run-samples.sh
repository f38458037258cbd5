#!/usr/bin/env bash
# Builds a Release of the toolkit into build/ and runs scenecook on the bundled sample
# scenes. Until scenes can be loaded, it shows scenecook's usage message.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

build/bin/scenecook || true
