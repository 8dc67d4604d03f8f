#!/usr/bin/env bash
# Turns the JSON of bench/run.sh into a log-log plot of time per element
# against n, one line per sort (needs python3 and gnuplot).
# Usage: bench/plot.sh results.json [plot.png, default docs/benchmarks.png]
set -euo pipefail
results="$1"
image="${2:-$(dirname "$0")/../docs/benchmarks.png}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# One file per series: "n  nanoseconds-per-element", sorted by n.
python3 - "$results" "$data" <<'PY'
import json, sys, collections
results, folder = sys.argv[1], sys.argv[2]
# Per series and n: the median of repetitions where there are some, else the
# single run's time.
times = collections.defaultdict(dict)
for run in json.load(open(results))["benchmarks"]:
    median = run.get("aggregate_name") == "median"
    if run.get("run_type") != "iteration" and not median:
        continue
    parts = run.get("run_name", run["name"]).split("/")
    if len(parts) < 2 or not parts[1].isdigit():
        continue
    name, n = parts[0][3:], int(parts[1])
    if name in ("traceOnly", "scratchOnly"):
        continue
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    if median or n not in times[name]:
        times[name][n] = run["real_time"] * scale / n
for name, points in times.items():
    with open(f"{folder}/{name}.dat", "w") as out:
        for n in sorted(points):
            out.write(f"{n} {points[n]}\n")
PY

plots=()
for file in "$data"/*.dat; do
  name="$(basename "$file" .dat)"
  plots+=("'$file' using 1:2 with linespoints lw 2 title '${name//_/ }'")
done
gnuplot <<GP
set terminal pngcairo size 1100,650 font ",11"
set colorsequence podo
set output "$image"
set logscale xy
set xrange [10:2e6]
set grid
set key outside right
set xlabel "n (elements)"
set ylabel "time per element (ns)"
set title "Sorting time per element (random input unless named)"
plot $(IFS=,; echo "${plots[*]}")
GP
echo "plot written to $image"
