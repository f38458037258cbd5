#!/usr/bin/env bash
# cookbatch benchmark: cooks COPIES copies of the sample scenes with -j 1 and with -j 2
# and compares the times (goal: -j 2 takes at most 0.6 of -j 1 on two cores), then times
# a run over 1000 scenes that are all up to date (goal: under 1 s), and what the previews
# for the report add to a -j 2 run (goal: at most 10 %).
# Usage: bench/cookbatch-bench.sh [BUILD_DIR] [COPIES]   (default: build, 200)
set -euo pipefail
bin="$(cd "${1:-build}/bin" && pwd)"
copies="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/samplescenes" "$work/samples" > /dev/null
for ((i = 0; i < copies; ++i)); do
  mkdir -p "$work/tree/copy$i"
  cp -r "$work/samples/rawdata/." "$work/tree/copy$i/"
done
scenes=$(find "$work/tree" -name '*.scene' | wc -l)

seconds() { local start=$EPOCHREALTIME; "$@" > /dev/null 2>&1 || true; awk "BEGIN { print $EPOCHREALTIME - $start }"; }
one=$(seconds "$bin/cookbatch" run "$work/tree" -B "$work/out1" -j 1 -k --no-previews)
two=$(seconds "$bin/cookbatch" run "$work/tree" -B "$work/out2" -j 2 -k --no-previews)
printf '%d scenes: -j 1 %.2f s, -j 2 %.2f s, ratio %.2f (goal <= 0.60)\n' "$scenes" "$one" "$two" \
  "$(awk "BEGIN { print $two / $one }")"
previews=$(seconds "$bin/cookbatch" run "$work/tree" -B "$work/out4" -j 2 -k)
printf '%d scenes with previews: %.2f s, %.0f %% more than without (goal <= 10 %%)\n' "$scenes" "$previews" \
  "$(awk "BEGIN { print ($previews / $two - 1) * 100 }")"

# The no-op run measures cookbatch and Ninja alone: a stand-in scenecook that does
# nothing makes the 1000 stamps, then nothing is out of date.
mkdir -p "$work/noop"
for ((i = 0; i < 1000; ++i)); do : > "$work/noop/scene$i.scene"; done
"$bin/cookbatch" run "$work/noop" -B "$work/out3" --scenecook /bin/true > /dev/null
noop=$(seconds "$bin/cookbatch" run "$work/noop" -B "$work/out3" --scenecook /bin/true)
printf '1000 scenes up to date: %.2f s (goal < 1 s)\n' "$noop"
