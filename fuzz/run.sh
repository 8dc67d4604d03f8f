#!/usr/bin/env bash
# Runs both fuzz targets side by side for the given number of seconds each
# (default 60), starting from the seed corpora. New inputs go to a scratch
# corpus so the checked-in seeds stay as they are. Inputs may be far longer
# than libFuzzer's default 4096 bytes: up to 8,190 int64 values for the
# merge sort, whose trace then fills its buffer (tris.h) a dozen times within
# one call, and 4,096 int32 values for the insertion sort, which is
# quadratic.
# Usage: fuzz/run.sh [seconds] [build directory]
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."
build="${2:-build/fuzz}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

targets=(insertion_fuzz merge_fuzz)
declare -A max_len=([insertion_fuzz]=16384 [merge_fuzz]=65536)
# The longest input takes well under a second; one that takes a minute has
# hung, and fails as such rather than after libFuzzer's twenty minutes.
input_timeout=60
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -max_len="${max_len[$target]}" -timeout="$input_timeout" \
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
