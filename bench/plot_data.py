#!/usr/bin/env python3
"""Turns the JSON of bench/ratios.py into the data files bench/plot.sh
draws, and the plot's caption.

Each ratio file has lines "n  median  low  high" sorted by n; shapes.dat has
lines "label  median  low  high  median  low  high", the trace to /dev/null
and then through a pipe, at the largest length measured by shape.

Usage: bench/plot_data.py ratios.json folder
"""
import json
import sys

SHAPE_LABELS = {
    "random": "random", "ascending": "ascending", "descending": "descending",
    "organ_pipe": "organ pipe", "few_unique_16": "16 values",
    "interleaved_halves": "interleaved halves",
    "evens_then_odds": "evens, then odds",
    "sawtooth_1024": "sawtooth mod 1024", "zeros_45": "45 % zeros",
    "zeros_55": "55 % zeros"}


def main(path, folder):
    with open(path) as source:
        results = json.load(source)
    warm = results["warm"]

    def series(name, **match):
        rows = sorted((f["n"], f["median"], f["low"], f["high"]) for f in warm
                      if all(f[k] == v for k, v in match.items()))
        with open(f"{folder}/{name}.dat", "w") as out:
            for row in rows:
                out.write(" ".join(str(v) for v in row) + "\n")

    series("fusion_stable_null", family="merge", shape="random", sink="null",
           reference="stable_sort")
    series("fusion_stable_pipe", family="merge", shape="random", sink="pipe",
           reference="stable_sort")
    series("fusion_sort_null", family="merge", shape="random", sink="null",
           reference="sort")
    series("insertion_null", family="insertion", shape="random", sink="null",
           reference="insertion_sort")

    by_shape = [f for f in warm if f["family"] == "merge" and
                f["reference"] == "stable_sort" and f["shape"] in SHAPE_LABELS]
    largest = max(f["n"] for f in by_shape if f["shape"] != "random")
    with open(f"{folder}/shapes.dat", "w") as out:
        for shape, label in SHAPE_LABELS.items():
            cells = []
            for sink in ("null", "pipe"):
                found = [f for f in by_shape if f["shape"] == shape and
                         f["n"] == largest and f["sink"] == sink]
                cells += ([found[0]["median"], found[0]["low"],
                           found[0]["high"]] if found else ["NaN"] * 3)
            out.write(f'"{label}" ' + " ".join(str(v) for v in cells) + "\n")

    meta = results["meta"]
    with open(f"{folder}/caption.txt", "w") as out:
        out.write(
            "Lower is better: below the dashed 1.0 line the tris sort is the "
            "faster.  Each point is the median over "
            f"{meta['processes']} processes of ratios timed round by round in "
            "one process; the bars show the range over the processes.\\n"
            f"{meta['machine']}, Debian 12, {meta['compiler'].strip()} at -O3 "
            f"({meta['date']}, {meta['commit']}).  The merge sort's trace "
            "goes to /dev/null, or through a pipe to cat on another CPU "
            "where the key says so.\n")
        out.write(f"{largest}\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
