#!/usr/bin/env bash
# Turns the JSON of bench/run.sh into a log-log plot of time per element
# against n: the int32 insertion sorts on the left, the int64 merge sorts on
# the right, one line per sort and input shape, each with a colour and a
# point shape of its own.
# Needs python3 and gnuplot (Debian: apt-get install python3 gnuplot-nox).
# Usage: bench/plot.sh results.json [plot.png, default build/bench/benchmarks.png]
set -euo pipefail
if (($# < 1)); then
  echo "usage: bench/plot.sh results.json [plot.png]" >&2
  exit 2
fi
results="$1"
image="${2:-$(dirname "$0")/../build/bench/benchmarks.png}"
for tool in python3:python3 gnuplot:gnuplot-nox; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "bench/plot.sh needs ${tool%%:*} (Debian: apt-get install ${tool#*:})" >&2
    exit 1
  fi
done
if [[ ! -r $results ]]; then
  echo "bench/plot.sh: no results at $results; make them with bench/run.sh" >&2
  exit 1
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# One file per series: "n  nanoseconds-per-element", sorted by n.
python3 "$(dirname "$0")/plot_data.py" "$results" "$data"

# Sixteen colours that stay apart from each other, and as many point shapes:
# more than either panel has series.
colours=('#1f77b4' '#d62728' '#2ca02c' '#ff7f0e' '#9467bd' '#8c564b'
  '#e377c2' '#17becf' '#7f7f7f' '#bcbd22' '#000000' '#f0027f' '#00008b'
  '#8b0000' '#006400' '#b8860b')
panel() {  # the plot command for the series whose names match $1
  local plots=() i=0 file name
  for file in "$data"/*.dat; do
    name="$(basename "$file" .dat)"
    [[ $name =~ $1 ]] || continue
    plots+=("'$file' using 1:2 with linespoints lw 2 lc rgb '${colours[i % 16]}' pt $((i % 15 + 1)) ps 1.2 title '${name//_/ }'")
    i=$((i + 1))
  done
  (IFS=,; echo "plot ${plots[*]}")
}
gnuplot <<GP
set terminal pngcairo size 1600,700 font ",11"
set output "$image"
set multiplot layout 1,2
set logscale xy
set grid
set key top left font ",9"
set xlabel "n (elements)"
set ylabel "time per element (ns)"
set title "int32: insertion sorts"
set xrange [5:3e4]
$(panel 'Insertion|int32')
set title "int64: merge sorts"
set xrange [10:2e6]
$(panel 'Fusion|stableSort|int64')
unset multiplot
GP
echo "plot written to $image"
