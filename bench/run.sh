#!/usr/bin/env bash
# Builds the benchmarks (release, g++), runs the whole suite with the merge
# trace sent to /dev/null, and writes the results as JSON.
# Usage: bench/run.sh [results.json, default build/bench/results.json]
#        [extra Google Benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/bench/results.json}"
shift || true
cmake --workflow --preset bench >/dev/null
build/bench/bench/tris_bench --benchmark_out="$out" \
  --benchmark_out_format=json "$@"
echo "results written to $out"
