#!/usr/bin/env bash
# Runs both fuzz targets side by side for the given number of seconds each
# (default 60), starting from the seed corpora. New inputs go to a scratch
# corpus so the checked-in seeds stay as they are.
# Usage: fuzz/run.sh [seconds] [build directory]
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."
build="${2:-build/fuzz}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

targets=(insertion_fuzz merge_fuzz)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$scratch/$target-" \
    "$scratch/$target" "fuzz/corpus/${target%_fuzz}" \
    >"$scratch/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "$target: no failure in ${seconds}s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$target.log" | grep -o '[0-9]*$') runs)"
  else
    status=1
    echo "$target: FAILED" >&2
    tail -n 40 "$scratch/$target.log" >&2
    for artifact in "$scratch/$target"-*; do
      [[ -e $artifact ]] && echo "failing input (hex): $(od -An -tx1 "$artifact" | tr -d ' \n')" >&2
    done
  fi
done
exit "$status"
