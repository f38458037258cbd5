#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang, so the
# libFuzzer targets build too) and runs the whole suite, fuzz targets included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

build=build-test
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCOOK_SANITIZE=ON -DCOOK_FUZZ=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
