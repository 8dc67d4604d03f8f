#!/usr/bin/env python3
"""Runs the benchmark and writes the figures that the docs quote;
HACKING.md's Performance section says what it measures and how.

The runner (bench/runner.cpp) runs in several processes, the merge sort's
trace to /dev/null and through a pipe that `cat` drains on another quiet
CPU. --out PREFIX names the .json, .md and .png (docs/benchmarks,
docs/benchmarks-clang for bench-clang, build/PRESET/benchmarks with
--quick); writing or redrawing the published files also rewrites the
README's speed block. What a run needs: run_facts.missing.
"""
import argparse
import datetime
import json
import os
import pathlib
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

# Its sibling modules are imported from the source tree, which stays as git
# has it: no bytecode cache beside it.
sys.dont_write_bytecode = True
import readme_speed  # noqa: E402
import report  # noqa: E402
from run_facts import (ROOT, cpu_times, machine, missing,  # noqa: E402
                       system, tree_state)

RANDOM_LENGTHS = (16, 64, 256, 1024, 4096, 10000, 100000, 1000000)
INSERTION_JOBS = ([f"insertion:random:{n}" for n in (8, 16, 64, 256, 10000)]
                  + ["insertion:ascending:16", "insertion:ascending:10000",
                     "insertion:descending:10000"])
BUILD_JOBS = ([f"merge:random:{n}" for n in (16, 1000, 10000, 1000000)] +
              [f"insertion:random:{n}" for n in (8, 16, 256, 10000)])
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


def choose_cpus():
    """The quietest two of the CPUs this process may run on (its affinity
    mask, not a count), busy measured over a second, for the runner and the
    pipe's reader; waits up to a minute for one to be quiet."""
    allowed = os.sched_getaffinity(0)
    for _ in range(PATIENCE + 1):
        before = cpu_times()
        time.sleep(1)
        after = cpu_times()
        busy = {cpu: (after[cpu][0] - before[cpu][0]) /
                max(1, after[cpu][1] - before[cpu][1]) for cpu in allowed}
        quiet = sorted(allowed, key=lambda cpu: (round(busy[cpu], 2), -cpu))
        if busy[quiet[0]] <= QUIET:
            break
    return quiet[0], (quiet[1:] or quiet)[0], busy[quiet[0]]


def packaged_options():
    """The CMake options that build the module with the flags debian/rules
    hands to the build."""
    text = run(["make", "-s", "--no-print-directory", "-f", "debian/rules",
                "--eval", "tris-flags:; @echo \"$$(dpkg-buildflags --get "
                "CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)|"
                "$$(dpkg-buildflags --get LDFLAGS)\"", "tris-flags"], cwd=ROOT)
    compile_flags, link_flags = text.strip().split("|")
    return ["-DCMAKE_BUILD_TYPE=None", f"-DCMAKE_CXX_FLAGS={compile_flags}",
            f"-DCMAKE_SHARED_LINKER_FLAGS={link_flags}"]


def build_library(folder, source, compiler, options):
    """A shared libtris built afresh in `folder`; returns its path."""
    subprocess.run(["rm", "-rf", str(folder)], check=True)
    run(["cmake", "-S", str(source), "-B", str(folder), "-G", "Ninja",
         f"-DCMAKE_CXX_COMPILER={compiler}", "-DBUILD_SHARED_LIBS=ON",
         "-DBUILD_TESTING=OFF", "-DTRIS_INSTALL=OFF", "-DCMAKE_CXX_FLAGS=",
         "-DCMAKE_SHARED_LINKER_FLAGS=", *options])
    run(["cmake", "--build", str(folder), "--target", "tris"])
    return str(sorted(folder.glob("libtris.so.*.*.*"))[0])


def build_libraries(preset, against):
    """The builds of the builds part, by name (HACKING.md's method lists
    them), and the options each was built with."""
    folder = ROOT / "build" / preset / "libraries"
    cache = (ROOT / "build" / preset / "CMakeCache.txt").read_text()
    compiler = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.*)$", cache, re.M)[1]
    release = ["-DCMAKE_BUILD_TYPE=Release"]
    builds = {"release": (ROOT, release),
              "portable": (ROOT, release + ["-DTRIS_VECTOR_MERGE=OFF"]),
              "packaged": (ROOT, packaged_options())}
    if against:
        source = folder / "source-before"
        subprocess.run(["rm", "-rf", str(source)], check=True)
        source.mkdir(parents=True)
        run(["git", "-C", str(ROOT), "archive", "-o", f"{source}.tar",
             against])
        run(["tar", "-x", "-f", f"{source}.tar", "-C", str(source)])
        builds[against] = (source, release)
    paths, described = {}, {}
    for name, (source, options) in builds.items():
        log(f"building libtris: {name}")
        paths[name] = build_library(folder / name, source, compiler, options)
        described[name] = ", ".join([o[2:] for o in options] + (
            [f"revision {against}"] if name == against else []))
    return paths, described


def run_process(runner, jobs, sink, padding, args, libraries):
    """One runner process; returns its CPU, its header and its reports."""
    cpu, sink_cpu, busy = choose_cpus()
    log(f"  trace to {sink}: CPU {cpu} ({100 * busy:.0f} % busy before), "
        f"pipe read on {sink_cpu}; environment padded by {padding} bytes")
    command = [runner, f"--min-rounds={args.min_rounds}",
               f"--min-seconds={args.min_seconds}", *jobs,
               *(f"--library={n}={p}" for n, p in libraries.items())]
    # For /dev/null the reader is `true`, which reads nothing.
    with tempfile.NamedTemporaryFile("w+") as out, subprocess.Popen(
            ["cat" if sink == "pipe" else "true"], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL,
            preexec_fn=lambda: os.sched_setaffinity(0, {sink_cpu})) as reader:
        subprocess.run(command + [f"--report={out.name}"], check=True,
                       preexec_fn=lambda: os.sched_setaffinity(0, {cpu}),
                       stdout=reader.stdin
                       if sink == "pipe" else subprocess.DEVNULL,
                       env={"PATH": os.environ.get("PATH", "/usr/bin"),
                            "TRIS_PADDING": "x" * padding})
        header, *reports = (json.loads(line) for line in out)
    return cpu, header, [dict(r, sink=sink, beside=bool(libraries))
                         for r in reports]


def summarise(reports):
    """Per job and pair of sorts, the median of each process's median
    over its rounds of their ratio."""
    ratios = {}
    for rep in reports:
        ns = rep["ns"]
        # A run beside the libraries gives their figures alone; the
        # module's own come from the runs made for them.
        for contender in (c for c in ns if ("@" in c) == rep["beside"]):
            for reference in report.references(contender):
                if reference in ns:
                    key = (rep["family"], rep["shape"], rep["n"], rep["sink"],
                           contender, reference)
                    ratios.setdefault(key, []).append(statistics.median(
                        a / b for a, b in zip(ns[contender], ns[reference])))
    keys = ("family", "shape", "n", "sink", "contender", "reference")
    return [dict(zip(keys, k), **report.spread(v))
            for k, v in sorted(ratios.items())]


def measure(args, parts, runner, libraries):
    """Every process's reports, the CPUs they ran on, a runner's header."""
    merge = ([f"merge:random:{n}" for n in RANDOM_LENGTHS]
             if "random" in parts else [])
    merge += [f"merge:{s}:{n}" for s in report.SHAPES for n in
              ((100000,) if args.quick else (100000, 1000000))
              if "shapes" in parts]
    insertion = INSERTION_JOBS if "insertion" in parts else []
    jobs = {"null": insertion + merge, "pipe": merge}
    reports, cpus = [], set()
    for process in range(args.processes):
        padding = process * PADDING_STEP
        log(f"process {process + 1} of {args.processes}")
        # Which sink goes first alternates, so that neither always meets
        # the machine in the same phase.
        sinks = ("null", "pipe") if process % 2 == 0 else ("pipe", "null")
        runs = [(jobs[s], s, {}) for s in sinks if jobs[s]]
        if libraries:
            runs.append((BUILD_JOBS, "null", libraries))
        for job_list, sink, loaded in runs:
            cpu, header, lines = run_process(runner, job_list, sink, padding,
                                             args, loaded)
            cpus.add(cpu)
            reports += lines
    return reports, sorted(cpus), header


def is_published(prefix):
    prefix = prefix.resolve()
    return (prefix.parent == PUBLISHED.parent and
            prefix.name.startswith(PUBLISHED.name))


def check_readme(path):
    problems = readme_speed.check(README, path)
    if problems:
        how = (f" (bench/bench.py --redraw {path} writes it)"
               if is_published(path.with_suffix("")) else "")
        sys.exit(f"bench.py{how}: " + "\n".join(problems))
    print(f"README.md: the speed block is what {path} gives")


def redraw(path, out):
    prefix = pathlib.Path(out or path).with_suffix("")
    publishing = is_published(prefix)
    if publishing and readme_speed.markers_missing(README):
        sys.exit(f"bench.py: {readme_speed.markers_missing(README)}\n"
                 "Nothing was written.")
    log(f"written: {prefix}{report.write(report.load_run(path), prefix)}")
    if publishing:
        log(readme_speed.rewrite(README, PUBLISHED.with_suffix(".json")))


def arguments():
    parser = argparse.ArgumentParser(
        description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    for name, default in (("--preset", "bench"), ("--processes", 5),
                          ("--parts", "random,shapes,insertion,builds"),
                          ("--against", None), ("--out", None),
                          ("--min-rounds", 12), ("--min-seconds", 0.5)):
        parser.add_argument(name, default=default, type=type(default)
                            if default is not None else str)
    parser.add_argument("--quick", action="store_true", help="3 processes, "
                        "one cycle of rounds, shapes at 10^5 only: a look, "
                        "not figures to publish")
    parser.add_argument("--redraw", metavar="JSON", help="the Markdown and "
                        "the plot of a saved run again (and for a published "
                        "run the README's speed block)")
    parser.add_argument("--check-readme", metavar="JSON", help="fail unless "
                        "the README's speed block is what this run gives")
    return parser.parse_args()


def main():
    args = arguments()
    if args.check_readme or args.redraw:
        return (check_readme(pathlib.Path(args.check_readme))
                if args.check_readme else redraw(args.redraw, args.out))
    if args.quick:
        args.processes, args.min_rounds, args.min_seconds = 3, 0, 0.05
    suffix = "-clang" if args.preset == "bench-clang" else ""
    prefix = pathlib.Path(args.out or (
        ROOT / "build" / args.preset / "benchmarks" if args.quick
        else PUBLISHED.with_name(PUBLISHED.name + suffix)))
    parts = set(args.parts.split(","))
    publishing, state = is_published(prefix), tree_state()
    lacking = missing(args, parts, publishing, state, README)
    if lacking:
        sys.exit(lacking)
    started = time.monotonic()
    run(["cmake", "--workflow", "--preset", args.preset], cwd=ROOT)
    libraries, described = (build_libraries(args.preset, args.against)
                            if "builds" in parts else ({}, {}))
    reports, cpus, header = measure(
        args, parts, str(ROOT / "build" / args.preset / "bench" / "runner"),
        libraries)
    meta = {"command": shlex.join(["bench/bench.py", *sys.argv[1:]]),
            "machine": machine(), "system": system(),
            "compiler": header["compiler"].strip(),
            "merge_kernel": header["merge_kernel"], "preset": args.preset,
            "commit": state["commit"], "source_commit": state["source_commit"],
            "date": datetime.date.today().isoformat(),
            "processes": args.processes, "cpus": cpus, "libraries": described,
            "seconds": round(time.monotonic() - started)}
    if publishing and tree_state() != state:
        prefix = ROOT / "build" / args.preset / "benchmarks-unpublished"
        publishing = False
        log("the measured code changed during the run: its figures go to "
            f"{prefix}.*, not to the published files")
    written = report.write({"meta": meta, "ratios": summarise(reports)},
                           prefix)
    log(f"{meta['seconds']} s; written: {prefix}{written}")
    if publishing:
        log(readme_speed.rewrite(README, PUBLISHED.with_suffix(".json")))


if __name__ == "__main__":
    main()
