#!/usr/bin/env bash
# Draws the JSON of bench/ratios.py as two panels of ratios (lower is
# better, 1.0 marked): on the left, each of the module's sorts against its
# peers on random input, against n; on the right, triFusion against
# std::stable_sort at 10^6 by input shape, the trace to /dev/null and
# through a pipe side by side.
# Needs python3 and gnuplot (Debian: apt-get install python3 gnuplot-nox).
# Usage: bench/plot.sh ratios.json [plot.png, default beside the JSON]
set -euo pipefail
if (($# < 1)); then
  echo "usage: bench/plot.sh ratios.json [plot.png]" >&2
  exit 2
fi
results="$1"
image="${2:-${results%.json}.png}"
for tool in python3:python3 gnuplot:gnuplot-nox; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "bench/plot.sh needs ${tool%%:*} (Debian: apt-get install ${tool#*:})" >&2
    exit 1
  fi
done
if [[ ! -r $results ]]; then
  echo "bench/plot.sh: no results at $results; make them with bench/ratios.py" >&2
  exit 1
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
python3 "$(dirname "$0")/plot_data.py" "$results" "$data"
caption="$(sed -n 1p "$data/caption.txt")"
largest="$(sed -n 2p "$data/caption.txt")"
exponent=$((${#largest} - 1))

# Labels give the figures the README quotes; the rest are read off the grid.
gnuplot <<GP
set terminal pngcairo size 1600,900 font "Sans,12" noenhanced
set output "$image"
set multiplot
set label 1 "$caption" at screen 0.5, 0.04 center font "Sans,11"
set arrow 1 from graph 0, first 1 to graph 1, first 1 nohead dt 2 lw 2 lc rgb "#000000" back
set bmargin 9

# Left: against n, random input.
set size 0.5, 0.93
set origin 0, 0.07
set title "Random input: time of the tris sort / time of its peer" font "Sans,13"
set logscale x
set xrange [6:1.6e6]
set xtics ("8" 8, "16" 16, "64" 64, "256" 256, "10^3" 1e3, "10^4" 1e4, "10^5" 1e5, "10^6" 1e6) nomirror
set xlabel "n (elements)"
set ylabel "ratio of times (lower is better)"
set yrange [0:*]
set ytics 0.25 nomirror
set grid xtics ytics lc rgb "#dddddd"
set key below horizontal maxcols 2 samplen 3 spacing 1.3 width 1 font "Sans,11"
# The ranges are drawn as thin bars, std::sort's and the pipe's a little
# to either side of their n, so that no two overlap.
set style line 1 lw 2.5 pt 7 ps 1.1 lc rgb "#1f5fb4"
set style line 2 lw 2.5 pt 5 ps 1.1 lc rgb "#d62728"
set style line 3 dt 3 lw 2.5 pt 6 ps 1.1 lc rgb "#1f5fb4"
set style line 4 lw 2.5 pt 9 ps 1.3 lc rgb "#2ca02c"
left(n) = n / 1.08
right(n) = n * 1.08
plot "$data/fusion_stable_null.dat" using 1:2:3:4 with yerrorbars lw 1.2 pt 7 ps 0 lc rgb "#1f5fb4" notitle, \
  "$data/fusion_sort_null.dat" using (right(\$1)):2:3:4 with yerrorbars lw 1.2 pt 7 ps 0 lc rgb "#d62728" notitle, \
  "$data/fusion_stable_pipe.dat" using (left(\$1)):2:3:4 with yerrorbars lw 1.2 pt 7 ps 0 lc rgb "#1f5fb4" notitle, \
  "$data/insertion_null.dat" using 1:2:3:4 with yerrorbars lw 1.2 pt 7 ps 0 lc rgb "#2ca02c" notitle, \
  "$data/fusion_stable_null.dat" using 1:2 with linespoints ls 1 title "triFusion / std::stable_sort", \
  "$data/fusion_sort_null.dat" using (right(\$1)):2 with linespoints ls 2 title "triFusion / std::sort", \
  "$data/fusion_stable_pipe.dat" using (left(\$1)):2 with linespoints ls 3 title "triFusion / std::stable_sort, trace through a pipe", \
  "$data/insertion_null.dat" using 1:2 with linespoints ls 4 title "triInsertion / libstdc++ insertion sort", \
  "$data/fusion_stable_null.dat" using 1:(\$1 >= 1e4 ? \$2 : NaN):(sprintf("%.2f", \$2)) with labels offset 0,-1.2 font "Sans,11" tc rgb "#1f5fb4" notitle, \
  "$data/fusion_stable_pipe.dat" using (left(\$1)):(\$1 >= 1e4 ? \$2 : NaN):(sprintf("%.2f", \$2)) with labels offset -2.6,0.8 font "Sans,11" tc rgb "#1f5fb4" notitle, \
  "$data/insertion_null.dat" using 1:(\$1 < 1e4 ? \$2 : NaN):(sprintf("%.2f", \$2)) with labels offset 0,-1.2 font "Sans,11" tc rgb "#2ca02c" notitle, \
  "$data/insertion_null.dat" using 1:(\$1 >= 1e4 ? \$2 : NaN):(sprintf("%.2f", \$2)) with labels offset 3,0 font "Sans,11" tc rgb "#2ca02c" notitle

# Right: by shape, at the largest length.
unset logscale x
set size 0.5, 0.93
set origin 0.5, 0.07
set title "triFusion / std::stable_sort by input shape, n = 10^$exponent" font "Sans,13"
set xlabel ""
set xrange [-0.6:9.6]
set xtics nomirror rotate by -30 font "Sans,11"
set ytics 1 nomirror
set grid noxtics ytics
set style data histograms
set style histogram errorbars gap 1.5 lw 1.5
set style fill solid 0.85 border -1
set boxwidth 0.9
set key below horizontal font "Sans,11"
plot "$data/shapes.dat" using 2:3:4:xtic(1) lc rgb "#1f5fb4" title "trace to /dev/null", \
  "" using 5:6:7 lc rgb "#9ecae1" title "trace through a pipe", \
  "" using (\$0 - 0.2):4:(sprintf("%.2f", \$2)) with labels offset 0,0.8 font "Sans,9" notitle, \
  "" using (\$0 + 0.2):7:(sprintf("%.2f", \$5)) with labels offset 0,0.8 font "Sans,9" notitle
unset multiplot
GP
echo "plot written to $image"
