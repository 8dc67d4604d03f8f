#!/usr/bin/env python3
"""Turns the JSON of bench/run.sh into one data file per series, each line
"n  nanoseconds-per-element", sorted by n, for bench/plot.sh to draw.

Usage: bench/plot_data.py results.json folder
"""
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
    name, n = parts[0], int(parts[1])
    if name in ("traceOnly", "scratchOnly"):
        continue
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    if median or n not in times[name]:
        times[name][n] = run["real_time"] * scale / n
for name, points in times.items():
    with open(f"{folder}/{name}.dat", "w") as out:
        for n in sorted(points):
            out.write(f"{n} {points[n]}\n")
