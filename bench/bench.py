#!/usr/bin/env python3
"""Runs the benchmark and writes the figures that the docs quote:
docs/benchmarks.json, the generated docs/benchmarks.md and its plot,
docs/benchmarks.png.

Builds the preset's runner (bench/runner.cpp), then starts it several times,
each process pinned to the quietest CPU it may use at that moment and run
with an environment of another size (which moves the stack and the heap
against each other): with the merge sort's trace to /dev/null and through a
pipe read by `cat` on another quiet CPU, and once more beside other builds of
the module, loaded into the same process: the module as the Debian package
builds it, at its other -O level, and, with --against REV, at the git
revision REV. Each process gives, per job, the median over its rounds of
each ratio of two sorts timed in the same round; each figure is the median
of those over the processes, with their range.

Usage: bench/bench.py [--preset bench|bench-clang] [--processes 5]
                      [--parts random,shapes,insertion,builds]
                      [--against REV] [--quick] [--out PREFIX]
       bench/bench.py --redraw docs/benchmarks.json   (its .md and .png again)
       bench/bench.py --check-readme docs/benchmarks.json
PREFIX (default docs/benchmarks, docs/benchmarks-clang for bench-clang,
build/PRESET/benchmarks with --quick) names the three files written.
TRIS_BENCH_CPU and TRIS_BENCH_SINK_CPU choose the CPUs instead.

The published files (docs/benchmarks*) come only from a run, not --quick, of a
committed tree: a run whose measured code (run_facts.MEASURED) differs from
git's HEAD stops before it builds. Writing them, or redrawing them,
also rewrites the README's speed block (bench/readme_speed.py) from
docs/benchmarks.json and docs/benchmarks-clang.json; --check-readme says
whether that block is what a JSON gives.
Before it builds anything, a run checks for every tool it will need
(cmake, ninja, the preset's compiler, boost's sort headers, gnuplot for the
plot, dpkg-buildflags and make for the builds part, git for a published run
or --against) and names each one missing.
"""
import argparse
import datetime
import json
import os
import pathlib
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Its sibling modules are imported from the source tree, which stays as git
# has it: no bytecode cache beside it.
sys.dont_write_bytecode = True
import readme_speed  # noqa: E402
from figures import length_text, lookup, sink_text  # noqa: E402
from run_facts import (ROOT, machine, missing, system,  # noqa: E402
                       tree_state)

RANDOM_LENGTHS = (16, 64, 256, 1024, 4096, 10000, 100000, 1000000)
SHAPES = ("ascending", "descending", "organ_pipe", "few_unique_16",
          "interleaved_halves", "evens_then_odds", "sawtooth_1024",
          "zeros_45", "zeros_55")
SHAPE_LENGTHS = (100000, 1000000)
INSERTION_JOBS = ([("random", n) for n in (8, 16, 64, 256, 10000)] +
                  [("ascending", 16), ("ascending", 10000),
                   ("descending", 10000)])
BUILD_JOBS = ([f"merge:random:{n}" for n in (16, 1000, 10000, 1000000)] +
              [f"insertion:random:{n}" for n in (8, 16, 256, 10000)])
# The ratios kept: each sort's time over each of these, and each other
# build's over the module's own Release build as a shared library.
PAIRS = {"triFusion": ("stable_sort", "sort", "pdqsort", "spinsort",
                       "floor_F0", "floor_F1"),
         "triFusionFlux_null": ("stable_sort", "sort"),
         "floor_F0": ("stable_sort", "sort", "pdqsort"),
         "floor_F1": ("stable_sort", "sort"),
         "triInsertion": ("insertion_sort", "sort")}
TITLES = {"triFusion": "triFusion", "stable_sort": "std::stable_sort",
          "sort": "std::sort", "pdqsort": "boost pdqsort",
          "spinsort": "boost spinsort", "triInsertion": "triInsertion",
          "insertion_sort": "libstdc++ insertion sort",
          "triFusionFlux_null": "triFusionFlux(A, n, NULL)",
          "floor_F0": "floor F0", "floor_F1": "floor F1"}
PUBLISHED = ROOT / "docs" / "benchmarks"
README = ROOT / "README.md"
PADDING_STEP = 1237  # bytes of environment added per process
QUIET = 0.05   # a CPU busier than this over a second is not quiet
PATIENCE = 60  # seconds to wait for a quiet CPU before taking the quietest


def log(*words):
    print(*words, file=sys.stderr, flush=True)


def run(command, **options):
    return subprocess.run(command, check=True, text=True,
                          stdout=subprocess.PIPE, **options).stdout


# --- Choosing the CPUs ---------------------------------------------------

def cpu_times():
    """Per CPU number: (busy, total) jiffies since boot, from /proc/stat."""
    times = {}
    with open("/proc/stat") as stat:
        for line in stat:
            name, *fields = line.split()
            if name.startswith("cpu") and name != "cpu":
                values = [int(v) for v in fields[:8]]
                idle = values[3] + values[4]  # idle and iowait
                times[int(name[3:])] = (sum(values) - idle, sum(values))
    return times


def allowed_cpu(variable, allowed):
    value = os.environ.get(variable)
    if value is not None and (not value.isdigit() or int(value) not in allowed):
        sys.exit(f"bench.py: {variable}={value} is not one of the CPUs this "
                 f"process may run on: {sorted(allowed)}")
    return None if value is None else int(value)


def choose_cpus():
    """The quietest two of the CPUs this process may run on (its affinity
    mask, not a count), busy measured over a second, for the runner and the
    pipe's reader; waits up to a minute for one to be quiet."""
    allowed = os.sched_getaffinity(0)
    bench = allowed_cpu("TRIS_BENCH_CPU", allowed)
    sink = allowed_cpu("TRIS_BENCH_SINK_CPU", allowed)
    for waited in range(PATIENCE + 1):
        before = cpu_times()
        time.sleep(1)
        after = cpu_times()
        busy = {cpu: (after[cpu][0] - before[cpu][0]) /
                max(1, after[cpu][1] - before[cpu][1]) for cpu in allowed}
        quiet = sorted(allowed, key=lambda cpu: (round(busy[cpu], 2), -cpu))
        candidate = quiet[0] if bench is None else bench
        if busy[candidate] <= QUIET:
            break
        if waited == 0:
            log(f"waiting for a quiet CPU (CPU {candidate} was "
                f"{100 * busy[candidate]:.0f} % busy)")
    others = [cpu for cpu in quiet if cpu != candidate] or [candidate]
    return candidate, others[0] if sink is None else sink, busy[candidate]


# --- The builds ----------------------------------------------------------

def cache_value(preset, name):
    cache = (ROOT / "build" / preset / "CMakeCache.txt").read_text()
    return re.search(rf"^{name}:\w+=(.*)$", cache, re.M).group(1)


def rules_flags(*settings):
    """The compile and link flags debian/rules hands to the build."""
    text = run(["make", "-s", "--no-print-directory", "-f", "debian/rules",
                "--eval", "tris-flags:; @echo \"$$(dpkg-buildflags --get "
                "CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)|"
                "$$(dpkg-buildflags --get LDFLAGS)\"", "tris-flags",
                *settings], cwd=ROOT)
    return tuple(text.strip().split("|"))


def build_library(preset, name, source, build_type, flags=("", "")):
    """A shared libtris, built afresh; returns its path."""
    folder = ROOT / "build" / preset / "libraries" / name
    subprocess.run(["rm", "-rf", str(folder)], check=True)
    run(["cmake", "-S", str(source), "-B", str(folder), "-G", "Ninja",
         f"-DCMAKE_CXX_COMPILER={cache_value(preset, 'CMAKE_CXX_COMPILER')}",
         f"-DCMAKE_BUILD_TYPE={build_type}", "-DBUILD_SHARED_LIBS=ON",
         "-DBUILD_TESTING=OFF", "-DTRIS_INSTALL=OFF",
         f"-DCMAKE_CXX_FLAGS={flags[0]}",
         f"-DCMAKE_SHARED_LINKER_FLAGS={flags[1]}"])
    run(["cmake", "--build", str(folder), "--target", "tris"])
    return str(sorted(folder.glob("libtris.so.*.*.*"))[0])


def build_libraries(preset, against):
    """The builds loaded beside the runner's own module, by name, and how
    each was built."""
    packaged = rules_flags()
    level = "-O2" if "-O3" in packaged[0] else "-O3"
    other = (re.sub(r"-O[0-9s]", level, packaged[0]), packaged[1])
    builds = {"release": (ROOT, "Release", ("", "")),
              "packaged": (ROOT, "None", packaged),
              f"packaged{level}": (ROOT, "None", other)}
    if against:
        source = ROOT / "build" / preset / "libraries" / "source-before"
        subprocess.run(["rm", "-rf", str(source)], check=True)
        source.mkdir(parents=True)
        archive = subprocess.Popen(["git", "-C", str(ROOT), "archive",
                                    against], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", str(source)], stdin=archive.stdout,
                       check=True)
        if archive.wait() != 0:
            sys.exit(f"bench.py: git archive {against} failed")
        builds[against] = (source, "Release", ("", ""))
    paths, described = {}, {}
    for name, (source, build_type, flags) in builds.items():
        log(f"building libtris: {name}")
        paths[name] = build_library(preset, name, source, build_type, flags)
        described[name] = (f"CMAKE_BUILD_TYPE={build_type}" +
                           (f", CXXFLAGS={flags[0]}" if flags[0] else "") +
                           (f", revision {against}" if name == against else ""))
    return paths, described


# --- The processes -------------------------------------------------------

def run_process(runner, jobs, sink, padding, args, libraries=None):
    """One runner process; returns its CPU and its job reports."""
    cpu, sink_cpu, busy = choose_cpus()
    log(f"  trace to {sink}: CPU {cpu} ({100 * busy:.0f} % busy before), "
        f"pipe read on {sink_cpu}; environment padded by {padding} bytes")
    command = [runner, f"--sink={sink}", f"--sink-cpu={sink_cpu}",
               f"--min-rounds={args.min_rounds}",
               f"--min-seconds={args.min_seconds}"]
    command += [f"--library={n}={p}" for n, p in (libraries or {}).items()]
    out = run(command + jobs, preexec_fn=lambda: os.sched_setaffinity(0, {cpu}),
              env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                   "TRIS_PADDING": "x" * padding})
    return cpu, sink_cpu, [json.loads(line) for line in out.splitlines()[1:]]


def references(contender):
    if "@" in contender:
        return (contender.split("@")[0] + "@release",)
    return PAIRS.get(contender, ())


def process_figures(report):
    """Per pair of sorts: the median over the rounds of their ratio."""
    ns = report["ns"]
    for contender in ns:
        for reference in references(contender):
            if reference in ns and contender != reference:
                ratios = [a / b for a, b in zip(ns[contender], ns[reference])]
                yield (contender, reference), statistics.median(ratios)


def spread(values):
    values = [round(v, 4) for v in values]
    return {"median": statistics.median(values), "low": min(values),
            "high": max(values), "values": values}


def summarise(reports):
    ratios, times = {}, {}
    for report in reports:
        job = (report["family"], report["shape"], report["n"], report["sink"])
        for pair, value in process_figures(report):
            ratios.setdefault(job + pair, []).append(value)
        for sort, ns in report["ns"].items():
            times.setdefault(job + (sort,), []).append(statistics.median(ns))
    keys = ("family", "shape", "n", "sink")
    return ([dict(zip(keys + ("contender", "reference"), k), **spread(v))
             for k, v in sorted(ratios.items())],
            [dict(zip(keys + ("sort",), k), **spread(v))
             for k, v in sorted(times.items())])


# --- The Markdown --------------------------------------------------------

def table(results, title, rows, columns):
    """Rows: (family, shape, n); columns: (contender, reference, sink).
    A row or a column with no figure in the run (a sort it did not time)
    is left out."""
    grid = [[lookup(results["ratios"], family=family, shape=shape, n=n,
                    sink=sink, contender=contender, reference=reference)
             for contender, reference, sink in columns]
            for family, shape, n in rows]
    kept = [k for k in range(len(columns)) if any(row[k] for row in grid)]
    head = [f"{TITLES.get(c, c)} / {TITLES.get(r, r)}, trace to {sink_text(s)}"
            for c, r, s in (columns[k] for k in kept)]
    lines = [f"| {title} | n | " + " | ".join(head) + " |",
             "|---|---|" + "---|" * len(kept)]
    for (_, shape, n), row in zip(rows, grid):
        cells = ["-" if row[k] is None else f"{row[k]['median']:.2f} "
                 f"({row[k]['low']:.2f}-{row[k]['high']:.2f})" for k in kept]
        if any(row):
            lines.append(f"| {shape.replace('_', ' ')} | {length_text(n)} | "
                         + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n" if len(lines) > 2 else ""


def measured_text(meta):
    source = meta.get("source_commit", meta["commit"])
    return "" if source == meta["commit"] else \
        f" (the code measured: as of commit {source})"


def markdown(results, plot_name):
    meta = results["meta"]
    merge = [("triFusion", r, s) for r in ("stable_sort", "sort")
             for s in ("null", "pipe")]
    floor = [("triFusion", r, s) for r in ("floor_F0", "floor_F1")
             for s in ("null", "pipe")] + [("floor_F0", "stable_sort", "null")]
    boost = [(c, r, s) for c, r in (("triFusion", "pdqsort"),
                                    ("triFusion", "spinsort"),
                                    ("floor_F0", "pdqsort"))
             for s in ("null", "pipe")]
    random_rows = [("merge", "random", n) for n in RANDOM_LENGTHS]
    shape_rows = [("merge", s, n) for s in SHAPES for n in SHAPE_LENGTHS]
    builds = [(f"triFusion@{b}", "triFusion@release", "null")
              for b in meta["libraries"] if b != "release"]
    parts = [
        f"<!-- Generated by bench/bench.py: do not edit; run it again. -->\n"
        f"# Benchmark figures\n\n"
        f"Written by `{meta['command']}` on {meta['date']}, commit "
        f"{meta['commit']}{measured_text(meta)}, in {meta['seconds']} s.\n"
        f"Machine: {meta['machine']}; {meta['system']}.\n"
        f"Compiler: {meta['compiler']} (preset `{meta['preset']}`, "
        f"Release, `-O3`); merge kernel: "
        f"{meta.get('merge_kernel', 'not recorded')}.\n\n"
        f"Each cell: the median over {meta['processes']} processes of the "
        "median over a process's rounds of the ratio of two sorts timed in "
        "the same round, the range over the processes in brackets. Each "
        "process ran on the quietest CPU it was allowed when it started "
        f"(CPUs used: {', '.join(map(str, meta['cpus']))}). Below 1 the "
        "first sort is the faster. The floor does the least work the merge "
        "sort's rules allow, and does not sort: F0 takes and releases the "
        "blocks, copies the runs into them and writes the trace; F1 also "
        "copies each run back.\n" +
        (f"\n![ratios to the peers and the floor]({plot_name})\n"
         if plot_name else ""),
        table(results, "random int64", random_rows, merge),
        table(results, "against boost.sort, random int64", random_rows, boost),
        table(results, "distance to the floor, random int64", random_rows,
              floor),
        table(results, "by shape, int64", shape_rows,
              merge[:2] + [("triFusion", "pdqsort", "null"),
                           ("triFusion", "floor_F0", "null"),
                           ("floor_F0", "stable_sort", "null")]),
        table(results, "no trace, random int64",
              [("merge", "random", n) for n in RANDOM_LENGTHS],
              [("triFusionFlux_null", r, "null")
               for r in ("stable_sort", "sort")]),
        table(results, "triInsertion, int32",
              [("insertion",) + job for job in INSERTION_JOBS],
              [("triInsertion", r, "null")
               for r in ("insertion_sort", "sort")]),
        table(results, "builds of libtris, random", [
            ("merge", "random", n) for n in (16, 1000, 10000, 1000000)],
              builds),
        table(results, "builds of libtris, random", [
            ("insertion", "random", n) for n in (8, 16, 256, 10000)],
              [(c.replace("triFusion", "triInsertion"),
                "triInsertion@release", "null") for c, _, _ in builds]),
    ]
    if meta["libraries"]:
        parts.append("The builds, each a shared libtris loaded with "
                     "`dlopen(RTLD_LOCAL)` beside the others:\n" +
                     "".join(f"- `{n}`: {d}\n"
                             for n, d in meta["libraries"].items()))
    lines = ["| sort, time per sort | input | n | trace to /dev/null | "
             "trace to a pipe |", "|---|---|---|---|---|"]
    for n in (10000, 1000000):
        for sort in ("triFusion", "triFusionFlux_null", "stable_sort", "sort",
                     "pdqsort", "spinsort", "floor_F0", "floor_F1"):
            cells = [lookup(results["times"], family="merge", shape="random",
                            n=n, sink=s, sort=sort) for s in ("null", "pipe")]
            if not any(cells):
                continue
            lines.append(f"| {TITLES[sort]} | random | {length_text(n)} | " +
                         " | ".join("-" if c is None else
                                    f"{c['median'] / 1e6:.2f} ms"
                                    for c in cells) + " |")
    parts.append("\n".join(lines) + "\n")
    return "\n".join(part for part in parts if part)


# --- The plot ------------------------------------------------------------

def series(path, figures, **match):
    """Writes the points of one line; returns how many there are."""
    rows = sorted((f["n"], f["median"], f["low"], f["high"]) for f in figures
                  if all(f[k] == v for k, v in match.items()))
    path.write_text("".join(" ".join(map(str, r)) + "\n" for r in rows))
    return len(rows)


def plot(results, image):
    ratios, meta = results["ratios"], results["meta"]
    with tempfile.TemporaryDirectory() as folder:
        data = pathlib.Path(folder)
        lines = [  # file, contender, reference, sink, title, style
            ("stable", "triFusion", "stable_sort", "null",
             "triFusion / std::stable_sort", "lw 2.5 pt 7 lc rgb '#1f5fb4'"),
            ("sort", "triFusion", "sort", "null", "triFusion / std::sort",
             "lw 2.5 pt 5 lc rgb '#d62728'"),
            ("pdqsort", "triFusion", "pdqsort", "null",
             "triFusion / boost pdqsort", "lw 2.5 pt 13 lc rgb '#9467bd'"),
            ("spinsort", "triFusion", "spinsort", "null",
             "triFusion / boost spinsort", "lw 2.5 pt 11 lc rgb '#ff7f0e'"),
            ("pipe", "triFusion", "stable_sort", "pipe",
             "triFusion / std::stable_sort, trace through a pipe",
             "dt 3 lw 2.5 pt 6 lc rgb '#1f5fb4'"),
            ("floor", "floor_F0", "stable_sort", "null",
             "the rules' floor F0 / std::stable_sort",
             "dt 2 lw 2.5 pt 4 lc rgb '#555555'"),
            ("floor_pdqsort", "floor_F0", "pdqsort", "null",
             "the rules' floor F0 / boost pdqsort",
             "dt 2 lw 2.5 pt 12 lc rgb '#9467bd'"),
            ("insertion", "triInsertion", "insertion_sort", "null",
             "triInsertion / libstdc++ insertion sort",
             "lw 2.5 pt 9 lc rgb '#2ca02c'")]
        plots, drawn = [], set()
        for name, contender, reference, sink, title, style in lines:
            if not series(data / name, ratios, shape="random", sink=sink,
                          contender=contender, reference=reference):
                continue  # a sort this run did not time
            drawn.add(name)
            plots.append(f"'{data / name}' using 1:2:3:4 with yerrorbars "
                         f"{style} ps 0 notitle, '' using 1:2 with "
                         f'linespoints {style} title "{title}"')
        # The figures the README quotes, written beside their points.
        for name, where, offset in (("stable", "$1 >= 1e4", "0,-1.1"),
                                    ("pdqsort", "$1 >= 1e4", "0,1.1"),
                                    ("floor_pdqsort", "$1 >= 1e4", "0,1.1"),
                                    ("insertion", "$1 != 64", "2.2,0")):
            if name not in drawn:
                continue
            plots.append(f"'{data / name}' using 1:({where} ? $2 : NaN):"
                         f'(sprintf("%.2f", $2)) with labels offset {offset} '
                         "font 'Sans,10' notitle")
        shaped = [f for f in ratios if f["reference"] == "stable_sort" and
                  f["family"] == "merge" and f["shape"] in SHAPES]
        largest = max((f["n"] for f in shaped), default=0)
        with open(data / "shapes", "w") as out:
            for shape in SHAPES:
                cells = []
                for contender, sink in (("triFusion", "null"),
                                        ("triFusion", "pipe"),
                                        ("floor_F0", "null")):
                    f = lookup(shaped, shape=shape, n=largest, sink=sink,
                               contender=contender)
                    cells += ([f["median"], f["low"], f["high"]] if f
                              else ["NaN"] * 3)
                out.write(f'"{shape.replace("_", " ")}" ' +
                          " ".join(map(str, cells)) + "\n")
        caption = (
            "Lower is better: below the dashed 1.0 line the first sort is "
            f"the faster. Each point: the median over {meta['processes']} "
            "processes of ratios timed round by round in one process; bars: "
            f"the range over the processes.\\n{meta['machine']}, "
            f"{meta['compiler']} -O3, merge kernel "
            f"{meta.get('merge_kernel', 'not recorded')}, {meta['date']}, "
            f"{meta['commit']}. The "
            "floor F0 does only the work the merge sort's rules require "
            "(blocks, copies, trace) and does not sort.")
        script = f"""
set terminal pngcairo size 1600,900 font "Sans,12" noenhanced
set output "{image}"
set multiplot
set label 1 "{caption}" at screen 0.5, 0.04 center font "Sans,11"
set arrow 1 from graph 0, first 1 to graph 1, first 1 nohead dt 2 lw 2 back
set bmargin 11
set size 0.5, 0.93
set origin 0, 0.07
set title "Random input: time of the first sort / time of the second"
set logscale x
set xrange [6:1.6e6]
set xtics ("8" 8, "16" 16, "64" 64, "256" 256, "10^3" 1e3, "10^4" 1e4, \
"10^5" 1e5, "10^6" 1e6) nomirror
set xlabel "n (elements)"
set ylabel "ratio of times (lower is better)"
set yrange [0:*]
set grid xtics ytics lc rgb "#dddddd"
set key below horizontal maxcols 2 font "Sans,10"
plot {", ".join(plots)}
unset logscale x
set origin 0.5, 0.07
set title "By input shape, n = {length_text(largest)}: \
time / std::stable_sort's"
set xlabel ""
set xrange [-0.6:{len(SHAPES) - 0.4}]
set xtics nomirror rotate by -30 font "Sans,11"
set grid noxtics ytics
set style data histograms
set style histogram errorbars gap 1.5 lw 1.5
set style fill solid 0.85 border -1
set boxwidth 0.9
plot "{data / 'shapes'}" using 2:3:4:xtic(1) lc rgb "#1f5fb4" \
title "triFusion, trace to /dev/null", \
  "" using 5:6:7 lc rgb "#9ecae1" title "triFusion, trace through a pipe", \
  "" using 8:9:10 lc rgb "#aaaaaa" title "floor F0, trace to /dev/null", \
  "" using ($0 - 0.27):4:(sprintf("%.2f", $2)) with labels offset 0,0.7 \
font "Sans,9" notitle, \
  "" using ($0 + 0.27):10:(sprintf("%.2f", $8)) with labels offset 0,0.7 \
font "Sans,9" notitle
unset multiplot
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)


# --- What a run needs ---------------------------------------------------

def refusals(args, publishing, state):
    """Why this run may not write the published files, if it may not."""
    if not publishing:
        return []
    found = []
    if not README.exists() or readme_markers_missing():
        found.append(f"{README} lacks the speed block's two marker lines "
                     f"({readme_speed.BEGIN} and {readme_speed.END})")
    if args.quick:
        found.append("a --quick run is not one to publish: give --out "
                     "elsewhere, or leave --quick out")
    if state["changed"]:
        found.append("the published figures come from a committed tree, "
                     "and these differ from HEAD: " +
                     ", ".join(state["changed"]) +
                     " (commit them, or give --out elsewhere)")
    return found


def preflight(args, parts, publishing, state):
    """Stops before anything is built, naming every missing piece."""
    lacking = missing(args, parts, publishing)
    problems = [what for _, what in lacking] + \
        refusals(args, publishing, state)
    if not problems:
        return
    packages = sorted({package for package, _ in lacking if package})
    sys.exit("bench.py: this run cannot start; nothing was built:\n" +
             "\n".join(f"  {problem}" for problem in problems) +
             (f"\nOn Debian: apt-get install {' '.join(packages)}"
              if packages else ""))


def jobs_of(parts):
    merge = []
    if "random" in parts:
        merge += [f"merge:random:{n}" for n in RANDOM_LENGTHS]
    if "shapes" in parts:
        merge += [f"merge:{s}:{n}" for s in SHAPES for n in SHAPE_LENGTHS]
    insertion = ([f"insertion:{s}:{n}" for s, n in INSERTION_JOBS]
                 if "insertion" in parts else [])
    return {"null": insertion + merge, "pipe": merge}


# --- The saved runs and the README ----------------------------------------

def load_run(path):
    """A saved run, its figures summed up again from their values."""
    results = json.loads(pathlib.Path(path).read_text())
    results["ratios"] = [f for f in results["ratios"]
                         if f["reference"] in references(f["contender"])]
    for figure in results["ratios"] + results["times"]:
        figure.update(spread(figure["values"]))
    return results


def clang_run_beside(path):
    path = pathlib.Path(path)
    return path.with_name(f"{path.stem}-clang{path.suffix}")


def readme_block(path):
    """The README's speed block from the run at `path` and, when it is
    there, the clang++ run beside it."""
    clang = clang_run_beside(path)
    return readme_speed.block(load_run(path),
                              load_run(clang) if clang.exists() else None)


def is_published(prefix):
    prefix = prefix.resolve()
    return (prefix.parent == PUBLISHED.parent and
            prefix.name.startswith(PUBLISHED.name))


def readme_markers_missing():
    try:
        readme_speed.check_markers(README)
    except readme_speed.MarkersMissing:
        return True
    return False


def rewrite_readme():
    source = PUBLISHED.with_suffix(".json")
    if not source.exists():
        log(f"{README.name}: its speed block is left as it is, since there "
            f"is no {source} yet")
        return
    readme_speed.write(README, readme_block(source))
    log(f"{README.name}: its speed block written from {source}")


def check_readme(path):
    """Fails unless README's speed block is what the run at `path` gives,
    and unless that run and the clang++ run beside it measured the same
    code."""
    try:
        diff = readme_speed.differences(README, readme_block(path))
    except readme_speed.MarkersMissing as error:
        sys.exit(f"bench.py: {README}: {error}")
    problems = []
    if diff:
        how = (f" (bench/bench.py --redraw {path} writes it)"
               if is_published(pathlib.Path(path).with_suffix("")) else "")
        problems.append(f"README.md's speed block is not what {path} "
                        f"gives{how}:\n{diff}")
    clang = clang_run_beside(path)
    if clang.exists():
        ours, theirs = (json.loads(pathlib.Path(p).read_text())["meta"].get(
            "source_commit") for p in (path, clang))
        if ours and theirs and ours != theirs:
            problems.append(f"{path} measures commit {ours} and {clang} "
                            f"commit {theirs}: run both from one commit")
    if problems:
        sys.exit("bench.py: " + "\n".join(problems))
    print(f"README.md: the speed block is what {path} gives")


def main():
    global SHAPE_LENGTHS
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--preset", default="bench")
    parser.add_argument("--processes", type=int, default=5)
    parser.add_argument("--parts", default="random,shapes,insertion,builds")
    parser.add_argument("--against", metavar="REV")
    parser.add_argument("--min-rounds", type=int, default=12)
    parser.add_argument("--min-seconds", type=float, default=0.5)
    parser.add_argument("--quick", action="store_true", help="3 processes, "
                        "one cycle of rounds, shapes at 10^5 only: a rough "
                        "look in a few minutes, not figures to publish")
    parser.add_argument("--out", metavar="PREFIX")
    parser.add_argument("--redraw", metavar="JSON", help="write the "
                        "Markdown and the plot of a saved run again (and, "
                        "for a published one, the README's speed block), "
                        "and stop")
    parser.add_argument("--check-readme", metavar="JSON", help="fail unless "
                        "the README's speed block is what this run gives")
    args = parser.parse_args()
    if args.check_readme:
        check_readme(args.check_readme)
        return
    if args.redraw:
        redraw(args.redraw, args.out)
        return
    if args.quick:
        args.processes, args.min_rounds, args.min_seconds = 3, 0, 0.05
        SHAPE_LENGTHS = (100000,)
    suffix = "-clang" if args.preset == "bench-clang" else ""
    prefix = pathlib.Path(args.out or (
        ROOT / "build" / args.preset / "benchmarks" if args.quick
        else PUBLISHED.with_name(PUBLISHED.name + suffix)))
    parts = set(args.parts.split(","))
    publishing = is_published(prefix)
    state = tree_state()
    preflight(args, parts, publishing, state)
    started = time.monotonic()
    run(["cmake", "--workflow", "--preset", args.preset], cwd=ROOT)
    runner = str(ROOT / "build" / args.preset / "bench" / "runner")
    about = json.loads(run([runner, "--about"]))
    libraries, described = ({}, {})
    if "builds" in parts:
        libraries, described = build_libraries(args.preset, args.against)
    jobs = jobs_of(parts)
    reports, cpus = [], set()
    for process in range(args.processes):
        padding = process * PADDING_STEP
        log(f"process {process + 1} of {args.processes}")
        # Which sink goes first alternates, so that neither always meets
        # the machine in the same phase.
        sinks = ["null", "pipe"][::1 if process % 2 == 0 else -1]
        runs = [(jobs[s], s, None) for s in sinks if jobs[s]]
        if libraries:
            runs.append((BUILD_JOBS, "null", libraries))
        for job_list, sink, loaded in runs:
            cpu, _, lines = run_process(runner, job_list, sink, padding, args,
                                        loaded)
            cpus.add(cpu)
            reports += [dict(r, library_run=bool(loaded)) for r in lines]
    # The runs beside the libraries give the builds' ratios only; the
    # peers' figures come from the runs made for them.
    ratios, times = summarise([r for r in reports if not r["library_run"]])
    build_ratios, _ = summarise([r for r in reports if r["library_run"]])
    ratios += [f for f in build_ratios if "@" in f["contender"] and
               f["reference"].endswith("@release")]
    command = " ".join(["bench/bench.py"] + [shlex.quote(a)
                                              for a in sys.argv[1:]])
    results = {
        "meta": {"command": command, "machine": machine(), "system": system(),
                 "compiler": about["compiler"].strip(),
                 "merge_kernel": about.get("merge_kernel", "unknown"),
                 "preset": args.preset, "commit": state["commit"],
                 "source_commit": state["source_commit"],
                 "date": datetime.date.today().isoformat(),
                 "processes": args.processes, "min_rounds": args.min_rounds,
                 "min_seconds": args.min_seconds, "cpus": sorted(cpus),
                 "libraries": described,
                 "seconds": round(time.monotonic() - started)},
        "ratios": ratios, "times": times}
    if publishing and tree_state() != state:
        prefix = ROOT / "build" / args.preset / "benchmarks-unpublished"
        publishing = False
        log("the measured code changed during the run: its figures go to "
            f"{prefix}.*, not to the published files")
    written = write(results, prefix)
    log(f"{results['meta']['seconds']} s; written: {prefix}{written}")
    if publishing:
        rewrite_readme()


def redraw(path, out):
    """The Markdown and plot of a saved run again, and for a published run
    the README's speed block."""
    prefix = pathlib.Path(out or path).with_suffix("")
    publishing = is_published(prefix)
    if publishing and readme_markers_missing():
        sys.exit(f"bench.py: {README} lacks the speed block's marker lines "
                 f"({readme_speed.BEGIN} and {readme_speed.END}); nothing "
                 "was written")
    written = write(load_run(path), prefix)
    log(f"written: {prefix}{written}")
    if publishing:
        rewrite_readme()


def write(results, prefix):
    """The JSON, one figure a line, and the plot and Markdown drawn from
    it; returns the suffixes written."""
    # The plot draws the random series beside the shapes; a run of other
    # parts alone (the builds, say) has nothing to draw.
    ratios = results["ratios"]
    drawable = (any(f["family"] == "merge" and f["shape"] == "random"
                    for f in ratios) and
                any(f["shape"] in SHAPES for f in ratios))
    if drawable and shutil.which("gnuplot") is None:
        sys.exit("bench.py: gnuplot draws the plot, and is not installed "
                 "(On Debian: apt-get install gnuplot-nox); nothing written")
    prefix.parent.mkdir(parents=True, exist_ok=True)
    text = '{"meta": ' + json.dumps(results["meta"], indent=1)
    for key in ("ratios", "times"):
        text += (f',\n"{key}": [\n' +
                 ",\n".join(json.dumps(f) for f in results[key]) + "]")
    prefix.with_suffix(".json").write_text(text + "}\n")
    image = prefix.with_suffix(".png")
    if drawable:
        plot(results, image)
    prefix.with_suffix(".md").write_text(
        markdown(results, image.name if drawable else None))
    return ".json, .md" + (", .png" if drawable else "")


if __name__ == "__main__":
    main()
