#!/usr/bin/env bash
# Installs what is missing, builds a Release of the toolkit into build/ (programs in
# build/bin/), writes the sample scenes into build/samples/, converts the sample OBJ crate
# with scenebuild beside them and cooks them all with cookbatch: its progress, then what
# was cooked, what failed and why, and where the report is. The long outputs stay in
# files: the install and build logs in build/, each scene's full scenecook output in
# build/cook/scenes/<scene>/scenecook.log beside its Log.txt.
# Exit status: cookbatch's (0 every scene cooked, 1 a scene failed), or the failed step's.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build

# Runs a step with its output in a log file; on failure shows the end of the log.
step() {
  local title=$1 log=$2
  shift 2
  printf '%s ... ' "$title"
  if "$@" > "$log" 2>&1; then
    echo "done"
  else
    local code=$?
    echo "FAILED (exit status $code); the end of $log:"
    tail -n 20 "$log"
    exit "$code"
  fi
}

step "Installing missing packages" build/install.log scripts/install-deps.sh
step "Configuring" build/configure.log cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
step "Building (log: build/build.log)" build/build.log cmake --build build

samples=build/samples
rm -rf "$samples"
step "Writing the sample scenes into $samples" build/samples.log build/bin/samplescenes "$samples"
mkdir -p "$samples/rawdata/objcrate"
step "Converting samples/scenebuild/crate.obj" build/scenebuild.log \
  build/bin/scenebuild samples/scenebuild/crate.obj "$samples/rawdata/objcrate/objcrate.scene" \
  --under "root_staticMesh|geom0|lod0"

echo "Cooking the sample scenes:"
# The cook runs scenecook on the full path of each scene, which keeps "rawdata/" in it:
# the manifest entries are cut after it.
exec build/bin/cookbatch run "$samples" -B build/cook --keep-going --force
