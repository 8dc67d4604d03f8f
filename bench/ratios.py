#!/usr/bin/env python3
"""Reads the JSON of several runs of tris_bench and prints, for each sort of
the module against each reference on the same shape and length, the median
over the runs of the ratio of their median times in each run, and the
range of those ratios.

Usage: bench/ratios.py process-0.json process-1.json ...
"""
import collections
import json
import statistics
import sys

# The module's sorts and the references they are measured against.
PAIRS = [
    ("triFusion", "stableSort"),
    ("triFusion", "stdSort_int64"),
    ("triInsertion", "libstdcxxInsertion"),
]


def medians(path):
    """Per benchmark name: the median of its repetitions' CPU times."""
    times = collections.defaultdict(list)
    for run in json.load(open(path))["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        times[run["run_name"]].append(run["cpu_time"])
    return {name: statistics.median(t) for name, t in times.items()}


def split(name):
    """'triFusion_random/1000000' -> ('triFusion', 'random', 1000000)."""
    series, length = name.split("/")[:2]
    for sort, _ in PAIRS + [(r, None) for _, r in PAIRS]:
        if series.startswith(sort + "_"):
            return sort, series[len(sort) + 1:], int(length)
    return None


def main(paths):
    ratios = collections.defaultdict(list)
    own = collections.defaultdict(list)  # the module's sorts' own times
    for path in paths:
        times = medians(path)
        index = {split(n): t for n, t in times.items() if split(n)}
        for (sort, shape, length), time in index.items():
            if sort in {ours for ours, _ in PAIRS}:
                own[(sort, shape, length)].append(time)
        for (sort, shape, length), time in index.items():
            for ours, reference in PAIRS:
                other = index.get((reference, shape, length))
                if sort == ours and other:
                    ratios[(ours, reference, shape, length)].append(time / other)
    print(f"{'sort':<13}{'against':<20}{'input':<12}{'n':>9}  "
          f"median ratio  (range over {len(paths)} processes)")
    for (ours, reference, shape, length), values in sorted(ratios.items()):
        print(f"{ours:<13}{reference:<20}{shape:<12}{length:>9}  "
              f"{statistics.median(values):12.3f}  "
              f"({min(values):.3f} to {max(values):.3f})")
    # Times in one build compare with another build's only roughly, across
    # processes; they are here for that and for the record.
    print(f"\n{'sort':<13}{'input':<12}{'n':>9}  median CPU time, ns "
          f"(range over {len(paths)} processes)")
    for (sort, shape, length), values in sorted(own.items()):
        print(f"{sort:<13}{shape:<12}{length:>9}  "
              f"{statistics.median(values):14.0f}  "
              f"({min(values):.0f} to {max(values):.0f})")


if __name__ == "__main__":
    main(sys.argv[1:])
