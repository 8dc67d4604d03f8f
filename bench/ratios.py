#!/usr/bin/env python3
"""Speed as ratios, the way this machine allows, and the tables that README
and HACKING quote.

Each process of bench/paired_ratios times the module's sort and its
references back to back, round by round, on copies of the same tables, and
reports per job the median of the per-round ratios. This script runs
several such processes, each pinned to the quietest CPU it may use at that
moment and each with an environment of another size (which moves the stack
and the heap against each other), once with the merge sort's trace sent to
/dev/null and once into a pipe read by `cat` on another quiet CPU. It also
pairs single sorts in fresh processes (bench/fresh_sort). It prints, in
markdown, the median over the processes of each figure with the range over
them, and writes everything to a JSON file that bench/plot.sh draws.

Usage: bench/ratios.py [--processes 5] [--parts insertion,merge,shapes,cold]
                       [--preset bench] [--out FILE] [--quick]
       bench/ratios.py --tables FILE   (the tables again, from a saved run)

TRIS_BENCH_CPU names the CPU to run on, TRIS_BENCH_SINK_CPU the one the
pipe's reader runs on; TRIS_BENCH_PRESET, the benchmark preset (bench or
bench-clang) when --preset is not given.
"""
import argparse
import datetime
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

INSERTION_JOBS = ([("random", n) for n in (8, 16, 64, 256, 10000)] +
                  [("ascending", 16), ("ascending", 10000),
                   ("descending", 10000)])
MERGE_RANDOM_LENGTHS = (16, 64, 256, 1024, 4096, 10000, 100000, 1000000)
SHAPE_LENGTHS = (100000, 1000000)
COLD_JOBS = [("random", 10000), ("random", 1000000)]
UNTRACED_LENGTHS = (10000, 1000000)
MERGE_KEYS = ("triFusion", "stable_sort", "sort")
TITLES = {"triFusion": "triFusion", "stable_sort": "std::stable_sort",
          "sort": "std::sort", "triInsertion": "triInsertion",
          "insertion_sort": "libstdc++ insertion sort",
          "triFusionFlux_null": "triFusionFlux(A, n, NULL)"}
SINKS = ("null", "pipe")
PADDING_STEP = 1237  # bytes of environment added per process


def log(*words):
    print(*words, file=sys.stderr, flush=True)


# --- Choosing the CPU --------------------------------------------------

def cpu_times():
    """Per CPU number: (busy, total) jiffies since boot, from /proc/stat."""
    times = {}
    with open("/proc/stat") as stat:
        for line in stat:
            name, *fields = line.split()
            if not name.startswith("cpu") or name == "cpu":
                continue
            values = [int(v) for v in fields[:8]]
            idle = values[3] + values[4]  # idle and iowait
            times[int(name[3:])] = (sum(values) - idle, sum(values))
    return times


def busy_fractions(cpus):
    """How busy each of `cpus` was over the next second, from 0 to 1."""
    before = cpu_times()
    time.sleep(1)
    after = cpu_times()
    fractions = {}
    for cpu in cpus:
        busy = after[cpu][0] - before[cpu][0]
        total = after[cpu][1] - before[cpu][1]
        fractions[cpu] = busy / total if total > 0 else 1.0
    return fractions


def allowed_cpu(variable, allowed):
    value = os.environ.get(variable)
    if value is None:
        return None
    if not value.isdigit() or int(value) not in allowed:
        sys.exit(f"bench/ratios.py: {variable}={value} is not one of the "
                 f"CPUs this process may run on: {sorted(allowed)}")
    return int(value)


QUIET = 0.05   # a CPU busier than this over a second is not quiet
PATIENCE = 60  # seconds to wait for a quiet CPU before taking the quietest


def choose_cpus():
    """The CPU to run on and the one for the pipe's reader: the two
    quietest of those this process may run on (its affinity, not a count),
    unless TRIS_BENCH_CPU and TRIS_BENCH_SINK_CPU say otherwise. When none
    is quiet, waits a while for one to be."""
    allowed = os.sched_getaffinity(0)
    bench = allowed_cpu("TRIS_BENCH_CPU", allowed)
    sink = allowed_cpu("TRIS_BENCH_SINK_CPU", allowed)
    waited = 0
    while True:
        busy = busy_fractions(sorted(allowed))
        quiet = sorted(allowed, key=lambda cpu: (round(busy[cpu], 2), -cpu))
        candidate = quiet[0] if bench is None else bench
        if busy[candidate] <= QUIET or waited >= PATIENCE:
            break
        if waited == 0:
            log(f"waiting for a quiet CPU (CPU {candidate} was "
                f"{100 * busy[candidate]:.0f} % busy)")
        waited += 1
    if bench is None:
        bench = quiet[0]
    if sink is None:
        others = [cpu for cpu in quiet if cpu != bench]
        sink = others[0] if others else bench
    return bench, sink, busy[bench]


# --- Running the programs ----------------------------------------------

def program(preset, name):
    path = ROOT / "build" / preset / "bench" / name
    if not os.access(path, os.X_OK):
        sys.exit(f"bench/ratios.py: no {path}; build it with: "
                 f"cmake --workflow --preset {preset}")
    return str(path)


def environment(padding):
    """A clean environment of a chosen size."""
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "TRIS_PADDING": "x" * padding}


def pinned(cpu):
    return lambda: os.sched_setaffinity(0, {cpu})


def run_paired(binary, jobs, sink, cpus, padding, args):
    """One paired_ratios process; returns its header and job reports."""
    bench, sink_cpu, _ = cpus
    command = [binary, f"--sink={sink}", f"--sink-cpu={sink_cpu}",
               f"--min-rounds={args.min_rounds}",
               f"--min-seconds={args.min_seconds}"] + jobs
    done = subprocess.run(command, env=environment(padding),
                          preexec_fn=pinned(bench), stdout=subprocess.PIPE,
                          text=True, check=True)
    lines = [json.loads(line) for line in done.stdout.splitlines()]
    return lines[0], lines[1:]


def run_fresh(binary, family, key, shape, n, sink, cpus, padding):
    """Nanoseconds of one sort in a fresh process."""
    bench, sink_cpu, _ = cpus
    read, write = os.pipe()
    reader = None
    if sink == "pipe":
        reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL,
                                  preexec_fn=pinned(sink_cpu))
        out = reader.stdin
    else:
        out = subprocess.DEVNULL

    def prepare():  # the figure's pipe on descriptor 3, alone inherited
        os.sched_setaffinity(0, {bench})
        os.dup2(write, 3, inheritable=True)

    child = subprocess.Popen([binary, family, key, shape, str(n)],
                             env=environment(padding), stdout=out,
                             preexec_fn=prepare, close_fds=False)
    os.close(write)
    with os.fdopen(read) as figure:
        text = figure.read()
    if reader:
        reader.stdin.close()
    if child.wait() != 0 or (reader and reader.wait() != 0):
        sys.exit(f"bench/ratios.py: {binary} {family} {key} failed")
    return float(text)


# --- Summaries ---------------------------------------------------------

def spread(values):
    return {"median": statistics.median(values), "low": min(values),
            "high": max(values), "values": values}


def summarise_warm(reports):
    """Per figure: the per-process medians, and their median and range."""
    figures = {}
    for report in reports:
        for ratio in report["ratios"]:
            key = (report["family"], report["shape"], report["n"],
                   report["sink"], ratio["contender"], ratio["reference"])
            figures.setdefault(key, []).append(ratio["median"])
    return [dict(zip(("family", "shape", "n", "sink", "contender",
                      "reference"), key), **spread(values))
            for key, values in sorted(figures.items())]


def summarise_times(reports):
    """Per sort: the median over the processes of its time per sort."""
    times = {}
    for report in reports:
        for sort, ns in report["ns_per_sort"].items():
            key = (report["family"], report["shape"], report["n"],
                   report["sink"], sort)
            times.setdefault(key, []).append(ns)
    return [dict(zip(("family", "shape", "n", "sink", "sort"), key),
                 **spread(values)) for key, values in sorted(times.items())]


def lookup(figures, **match):
    for figure in figures:
        if all(figure.get(k) == v for k, v in match.items()):
            return figure
    return None


def cell(figure):
    if figure is None:
        return "-"
    return (f"{figure['median']:.2f} "
            f"({figure['low']:.2f}-{figure['high']:.2f})")


def length_text(n):
    exponent = len(str(n)) - 1
    return f"10^{exponent}" if n == 10 ** exponent and n >= 1000 else str(n)


def print_tables(results):
    meta = results["meta"]
    warm, cold = results["warm"], results["cold"]
    print(f"Machine: {meta['machine']}; {meta['compiler'].strip()}; "
          f"{meta['processes']} processes; CPUs used: "
          f"{', '.join(str(c) for c in meta['cpus'])}.")
    print("Each cell: median over the processes of the per-round ratio "
          "(range over the processes). Below 1 the module's sort is the "
          "faster.\n")
    merge = [f for f in warm if f["family"] == "merge"]
    heads = [(ref, sink) for ref in ("stable_sort", "sort") for sink in SINKS]
    header = " | ".join(f"/ {TITLES[r]}, trace to "
                        f"{'/dev/null' if s == 'null' else 'a pipe'}"
                        for r, s in heads)
    for title, rows in (
            ("triFusion, random int64",
             [("random", n) for n in MERGE_RANDOM_LENGTHS]),
            ("triFusion by shape, int64",
             [(shape, n) for shape in results["shapes"] if shape != "random"
              for n in SHAPE_LENGTHS])):
        lines = []
        for shape, n in rows:
            cells = [cell(lookup(merge, shape=shape, n=n, sink=s, reference=r))
                     for r, s in heads]
            if any(c != "-" for c in cells):
                lines.append(f"| {shape.replace('_', ' ')} | "
                             f"{length_text(n)} | " + " | ".join(cells) + " |")
        if lines:
            print(f"| {title} | n | {header} |")
            print("|---|---|" + "---|" * len(heads))
            print("\n".join(lines) + "\n")
    untraced = [f for f in warm if f["family"] == "untraced"]
    if untraced:
        print("| triFusionFlux(A, n, NULL), no trace, random int64 | n | "
              "/ std::stable_sort | / std::sort |")
        print("|---|---|---|---|")
        for n in UNTRACED_LENGTHS:
            cells = [cell(lookup(untraced, shape="random", n=n, reference=r))
                     for r in ("stable_sort", "sort")]
            print(f"| random | {length_text(n)} | " + " | ".join(cells) + " |")
        print()
    insertion = [f for f in warm if f["family"] == "insertion"]
    if insertion:
        print("| triInsertion, int32 | n | / libstdc++ insertion sort | "
              "/ std::sort |")
        print("|---|---|---|---|")
        for shape, n in INSERTION_JOBS:
            cells = [cell(lookup(insertion, shape=shape, n=n, reference=r))
                     for r in ("insertion_sort", "sort")]
            print(f"| {shape} | {length_text(n)} | " + " | ".join(cells) + " |")
        print()
    if cold:
        print("| triFusion, one sort in a fresh process, random | n | "
              + header + " |")
        print("|---|---|" + "---|" * len(heads))
        for shape, n in COLD_JOBS:
            cells = [cell(lookup(cold, shape=shape, n=n, sink=s, reference=r))
                     for r, s in heads]
            print(f"| {shape} | {length_text(n)} | " + " | ".join(cells) + " |")
        print(f"\n(fresh processes: median over {meta['cold_pairs']} "
              "pairs, range over them)\n")
    print("| sort, own time (median over the processes) | input | n | "
          "trace to /dev/null | through a pipe |")
    print("|---|---|---|---|---|")
    for shape, n in [("random", 10000), ("random", 1000000)]:
        for sort in MERGE_KEYS:
            cells = []
            for sink in SINKS:
                t = lookup(results["times"], family="merge", shape=shape, n=n,
                           sink=sink, sort=sort)
                cells.append("-" if t is None else
                             f"{t['median'] / 1e6:.2f} ms")
            print(f"| {TITLES[sort]} | {shape} | {length_text(n)} | "
                  + " | ".join(cells) + " |")


# --- The run -----------------------------------------------------------

def machine():
    try:
        text = subprocess.run(["lscpu"], stdout=subprocess.PIPE, text=True,
                              check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "unknown machine"
    fields = dict(line.split(":", 1) for line in text.splitlines()
                  if ":" in line)
    model = fields.get("Model name", "unknown CPU").strip()
    return f"{model}, {fields.get('CPU(s)', '?').strip()} CPUs"


def commit():
    try:
        return subprocess.run(["git", "-C", str(ROOT), "describe", "--always",
                               "--dirty"], stdout=subprocess.PIPE, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def warm_jobs(parts, shapes):
    """The jobs of the /dev/null process and of the pipe process."""
    merge = []
    if "merge" in parts:
        merge += [f"merge:random:{n}" for n in MERGE_RANDOM_LENGTHS]
    if "shapes" in parts:
        merge += [f"merge:{shape}:{n}" for shape in shapes
                  if shape != "random" for n in SHAPE_LENGTHS]
    untraced = []
    if "merge" in parts:
        untraced = [f"untraced:random:{n}" for n in UNTRACED_LENGTHS]
    insertion = []
    if "insertion" in parts:
        insertion = [f"insertion:{shape}:{n}" for shape, n in INSERTION_JOBS]
    return {"null": insertion + merge + untraced, "pipe": merge}


def cold_pairs(binary, args, cpus_used):
    """Per-pair ratios of single sorts, each in a fresh process."""
    ratios = {}
    for pair in range(args.cold_pairs):
        if pair % 5 == 0:
            cpus = choose_cpus()
            cpus_used.append(cpus[0])
        padding = (pair % args.processes) * PADDING_STEP
        for shape, n in COLD_JOBS:
            for sink in (SINKS if args.sinks == "both" else [args.sinks]):
                # Each pair runs the three sorts in another order.
                order = MERGE_KEYS[pair % 3:] + MERGE_KEYS[:pair % 3]
                ns = {key: run_fresh(binary, "merge", key, shape, n, sink,
                                     cpus, padding) for key in order}
                for reference in MERGE_KEYS[1:]:
                    ratios.setdefault((shape, n, sink, reference), []).append(
                        ns["triFusion"] / ns[reference])
        log(f"fresh processes: pair {pair + 1} of {args.cold_pairs}")
    return [dict(family="merge", shape=shape, n=n, sink=sink,
                 contender="triFusion", reference=reference, **spread(values))
            for (shape, n, sink, reference), values in sorted(ratios.items())]


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--processes", type=int, default=5)
    parser.add_argument("--parts", default="insertion,merge,shapes,cold",
                        help="comma-separated: insertion, merge (random "
                        "input), shapes (at 10^5 and 10^6), cold")
    parser.add_argument("--sinks", choices=("both", "null", "pipe"),
                        default="both")
    parser.add_argument("--preset",
                        default=os.environ.get("TRIS_BENCH_PRESET", "bench"))
    parser.add_argument("--min-rounds", type=int, default=12)
    parser.add_argument("--min-seconds", type=float, default=0.5)
    parser.add_argument("--cold-pairs", type=int, default=15)
    parser.add_argument("--quick", action="store_true",
                        help="3 processes, 6 rounds, 6 fresh pairs: a "
                        "rough look, not a figure to quote")
    parser.add_argument("--out", help="the JSON of the run (default "
                        "build/PRESET/ratios.json)")
    parser.add_argument("--tables", metavar="FILE",
                        help="print the tables of a saved run and stop")
    args = parser.parse_args()
    if args.tables:
        with open(args.tables) as saved:
            print_tables(json.load(saved))
        return
    if args.quick:
        args.processes, args.min_rounds, args.cold_pairs = 3, 6, 6
        args.min_seconds = 0.1
    parts = set(args.parts.split(","))
    paired = program(args.preset, "paired_ratios")
    fresh = program(args.preset, "fresh_sort")
    about = json.loads(subprocess.run([paired, "--about"],
                                      stdout=subprocess.PIPE, text=True,
                                      check=True).stdout)
    shapes, compiler = about["shapes"], about["compiler"].strip()
    jobs = warm_jobs(parts, shapes)
    sinks = list(SINKS) if args.sinks == "both" else [args.sinks]
    started = time.monotonic()
    reports, cpus_used = [], []
    for process in range(args.processes):
        padding = process * PADDING_STEP
        # Which sink goes first alternates, so neither always meets the
        # machine in the same phase.
        for sink in sinks if process % 2 == 0 else sinks[::-1]:
            if not jobs[sink]:
                continue
            cpus = choose_cpus()
            log(f"process {process + 1} of {args.processes}, trace to "
                f"{sink}: CPU {cpus[0]} ({cpus[1]} reads the pipe), "
                f"{100 * cpus[2]:.0f} % busy before; environment padded "
                f"by {padding} bytes")
            _, lines = run_paired(paired, jobs[sink], sink, cpus,
                                       padding, args)
            cpus_used.append(cpus[0])
            reports += lines
    cold = cold_pairs(fresh, args, cpus_used) if "cold" in parts else []
    results = {
        "meta": {"machine": machine(), "compiler": compiler,
                 "preset": args.preset, "commit": commit(),
                 "date": datetime.date.today().isoformat(),
                 "processes": args.processes, "min_rounds": args.min_rounds,
                 "cold_pairs": args.cold_pairs if cold else 0,
                 "cpus": sorted(set(cpus_used)),
                 "seconds": round(time.monotonic() - started)},
        "shapes": shapes, "warm": summarise_warm(reports),
        "times": summarise_times(reports), "cold": cold, "reports": reports}
    out = pathlib.Path(args.out or ROOT / "build" / args.preset /
                       "ratios.json")
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(results, indent=1) + "\n")
    log(f"{results['meta']['seconds']} s; results written to {out}")
    print_tables(results)


if __name__ == "__main__":
    main()
