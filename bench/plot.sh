#!/usr/bin/env bash
# Turns the JSON of bench/run.sh into a log-log plot of time per element
# against n, one line per sort. Needs python3 and gnuplot; installs Debian's
# gnuplot-nox when gnuplot is missing and it runs as root.
# Usage: bench/plot.sh results.json [plot.png, default build/bench/benchmarks.png]
set -euo pipefail
results="$1"
image="${2:-$(dirname "$0")/../build/bench/benchmarks.png}"
if ! command -v gnuplot >/dev/null; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "bench/plot.sh needs gnuplot (Debian: apt-get install gnuplot-nox)" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gnuplot-nox
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# One file per series: "n  nanoseconds-per-element", sorted by n.
python3 "$(dirname "$0")/plot_data.py" "$results" "$data"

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
