#!/usr/bin/env bash
# Builds a Release of the toolkit into build/, writes the sample scenes into
# build/samples/, converts the sample OBJ crate with scenebuild beside them and runs
# scenecook on each of them. A scene that fails to load fails
# the script; a failing export of a loaded scene is reported and the next scene runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

samples=build/samples
rm -rf "$samples"
build/bin/samplescenes "$samples" > /dev/null
mkdir -p "$samples/rawdata/objcrate"
build/bin/scenebuild samples/scenebuild/crate.obj "$samples/rawdata/objcrate/objcrate.scene" \
  --under "root_staticMesh|geom0|lod0" > /dev/null

status=0
while IFS= read -r scene; do
  echo "=== $scene"
  # scenecook writes Log.txt into the current directory: run it beside the scene. The
  # full path keeps "rawdata/" in it, which the manifest entries are cut after.
  set +e
  output=$(cd "$(dirname "$scene")" && "$OLDPWD/build/bin/scenecook" "$PWD/$(basename "$scene")")
  code=$?
  set -e
  echo "$output"
  if ! grep -q '^Done ParseFile()$' <<< "$output"; then
    echo "FAILED to load $scene (exit code $code)"
    status=1
  elif [[ $code -ne 0 ]]; then
    echo "export of $scene ended with exit code $code"
  fi
done < <(find "$samples" -name '*.scene' | sort)
exit $status
