#!/usr/bin/env bash
# Speed as ratios, the way this machine allows: each figure is a ratio of
# two sorts measured in the same process, pinned to one CPU, with their
# repetitions interleaved at random; the process is run several times, each
# with an environment of another size (which moves the stack and the heap
# against each other and, on some alignments, makes the malloc-heavy sort
# much slower), and the median of those ratios is reported with their range.
# Needs the benchmark build (bench/run.sh or cmake --workflow --preset bench)
# and python3.
# Usage: bench/ratios.sh [processes, default 5] [repetitions, default 15]
#        [benchmark filter, default every series]
# TRIS_BENCH_PRESET names another benchmark preset, such as bench-clang;
# TRIS_BENCH_MIN_TIME, the least time in seconds for each repetition
# (Google Benchmark's default is 0.5).
set -euo pipefail
cd "$(dirname "$0")/.."
processes="${1:-5}"
repetitions="${2:-15}"
filter="${3:-.}"
preset="${TRIS_BENCH_PRESET:-bench}"
bench="build/$preset/bench/tris_bench"
if [[ ! -x $bench ]]; then
  echo "bench/ratios.sh: no $bench; build it with: cmake --workflow --preset $preset" >&2
  exit 1
fi
if ! command -v python3 >/dev/null; then
  echo "bench/ratios.sh needs python3 (Debian: apt-get install python3)" >&2
  exit 1
fi
cpu=$(($(nproc) - 1))
out="build/$preset/ratios"
mkdir -p "$out"
rm -f "$out"/process-*.json
for ((p = 0; p < processes; p++)); do
  padding="$(head -c $((p * 1237)) /dev/zero | tr '\0' x)"
  echo "process $((p + 1)) of $processes (environment padded by $((p * 1237)) bytes)" >&2
  env -i PATH="$PATH" TRIS_PADDING="$padding" taskset -c "$cpu" "$bench" \
    --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time="${TRIS_BENCH_MIN_TIME:-0.5}" \
    --benchmark_out="$out/process-$p.json" --benchmark_out_format=json \
    >/dev/null
done
python3 bench/ratios.py "$out"/process-*.json
