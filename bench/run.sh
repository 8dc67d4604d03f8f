#!/usr/bin/env bash
# Builds the benchmarks (release; g++, or the compiler of the preset named
# in TRIS_BENCH_PRESET, such as bench-clang), runs the whole suite with the
# merge trace sent to /dev/null, and writes the results as JSON.
# Usage: bench/run.sh [results.json, default build/<preset>/results.json]
#        [extra Google Benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${TRIS_BENCH_PRESET:-bench}"
out="${1:-build/$preset/results.json}"
shift || true
if ! command -v ninja >/dev/null; then
  echo "bench/run.sh needs Ninja (Debian: apt-get install ninja-build)" >&2
  exit 1
fi
cmake --workflow --preset "$preset" >/dev/null
"build/$preset/bench/tris_bench" --benchmark_out="$out" \
  --benchmark_out_format=json "$@"
echo "results written to $out"
