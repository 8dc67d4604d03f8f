#!/usr/bin/env python3
"""Runs the benchmark and writes the figures that the docs quote;
HACKING.md's Performance section says what it measures and how.

The runner (bench/runner.cpp) runs in several processes, the merge sort's
trace to /dev/null, through a pipe that `cat` drains on another quiet CPU,
and, for random input, into a file on the build folder's disk, truncated
for each process (where `program > trace.txt` writes). --out PREFIX names
the .json, .md and .png (docs/benchmarks, docs/benchmarks-clang for
bench-clang, build/PRESET/benchmarks with --quick); writing or redrawing
the published files also rewrites the README's speed block. What a run
needs: run_facts.missing.
"""
import argparse
import contextlib
import datetime
import json
import os
import pathlib
import re
import resource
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
import report  # noqa: E402
from run_facts import (ROOT, cpu_times, install_command,  # noqa: E402
                       machine, missing, system, tree_state)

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
QUICK_PATIENCE = 10  # the same for --quick, a look


def log(*words):
    print(*words, file=sys.stderr, flush=True)


def run(command, **options):
    return subprocess.run(command, check=True, text=True,
                          stdout=subprocess.PIPE, **options).stdout


def choose_cpus(patience):
    """The quietest two of the CPUs this process may run on (its affinity
    mask, not a count), busy measured over a second, for the runner and the
    pipe's reader, and how busy the first was; waits up to `patience`
    seconds for one to be quiet."""
    allowed = os.sched_getaffinity(0)
    for _ in range(patience + 1):
        before = cpu_times()
        time.sleep(1)
        after = cpu_times()
        busy = {cpu: (after[cpu][0] - before[cpu][0]) /
                max(1, after[cpu][1] - before[cpu][1]) for cpu in allowed}
        quiet = sorted(allowed, key=lambda cpu: (round(busy[cpu], 2), -cpu))
        if busy[quiet[0]] <= QUIET:
            break
    return quiet[0], (quiet[1:] or quiet)[0], busy[quiet[0]]


def children_seconds():
    """The CPU time of the children reaped so far."""
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def busy_with_others(cpu, before, own_before):
    """How busy `cpu` was since `before` (its cpu_times then) with other
    work than that of the children reaped since `own_before`
    (children_seconds then): the runner alone, pinned there."""
    after = cpu_times()[cpu]
    own = (children_seconds() - own_before) * os.sysconf("SC_CLK_TCK")
    return max(0.0, after[0] - before[0] - own) / max(1, after[1] - before[1])


@contextlib.contextmanager
def trace_sink(sink, reader_cpu, folder):
    """The runner's standard output for `sink`: /dev/null; a file in
    `folder`, truncated for this process and removed after it; or a pipe
    that `cat` drains on `reader_cpu`."""
    if sink == "pipe":
        with subprocess.Popen(["cat"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL,
                              preexec_fn=lambda: os.sched_setaffinity(
                                  0, {reader_cpu})) as reader:
            yield reader.stdin
    elif sink == "file":
        path = folder / "trace-sink.txt"
        try:
            with path.open("wb") as file:
                yield file
        finally:
            path.unlink(missing_ok=True)
    else:
        yield subprocess.DEVNULL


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
    """One runner process; returns its header, its reports and its CPU's
    facts: which, how busy before it started and how busy with other work
    while it ran."""
    cpu, reader_cpu, before = choose_cpus(args.patience)
    log(f"  trace to {sink}: CPU {cpu} ({100 * before:.0f} % busy before), "
        f"pipe read on {reader_cpu}; environment padded by {padding} bytes")
    command = [runner, f"--min-rounds={args.min_rounds}",
               f"--min-seconds={args.min_seconds}", *jobs,
               *(f"--library={n}={p}" for n, p in libraries.items())]
    with tempfile.NamedTemporaryFile("w+") as out, trace_sink(
            sink, reader_cpu, pathlib.Path(runner).parent) as stdout:
        start, own = cpu_times()[cpu], children_seconds()
        subprocess.run(command + [f"--report={out.name}"], check=True,
                       preexec_fn=lambda: os.sched_setaffinity(0, {cpu}),
                       stdout=stdout,
                       env={"PATH": os.environ.get("PATH", "/usr/bin"),
                            "TRIS_PADDING": "x" * padding})
        during = busy_with_others(cpu, start, own)
        header, *reports = (json.loads(line) for line in out)
    facts = {"sink": sink, "builds": bool(libraries), "cpu": cpu,
             "busy_before": round(before, 3), "busy_during": round(during, 3)}
    if max(before, during) > QUIET:
        log(f"  not quiet: CPU {cpu} was {100 * before:.0f} % busy before "
            f"the runner and {100 * during:.0f} % busy with other work "
            "while it ran")
    return header, [dict(r, sink=sink, beside=bool(libraries))
                    for r in reports], facts


def summarise(reports):
    """Per job and pair of sorts, the median over the processes of each
    one's median over its rounds of their ratio; per job and sort, the
    same of its time per element, in ns."""
    ratios, times = {}, {}
    for rep in reports:
        ns = rep["ns"]
        job = (rep["family"], rep["shape"], rep["n"], rep["sink"])
        # A run beside the libraries gives their figures alone; the
        # module's own come from the runs made for them.
        for contender in (c for c in ns if ("@" in c) == rep["beside"]):
            times.setdefault(job + (contender,), []).append(
                statistics.median(ns[contender]) / rep["n"])
            for reference in report.references(contender):
                if reference in ns:
                    ratios.setdefault(job + (contender, reference), []).append(
                        statistics.median(a / b for a, b in zip(
                            ns[contender], ns[reference])))
    keys = ("family", "shape", "n", "sink")
    return ([dict(zip(keys + ("contender", "reference"), k),
                  **report.spread(v)) for k, v in sorted(ratios.items())],
            [dict(zip(keys + ("sort",), k), **report.spread(v))
             for k, v in sorted(times.items())])


def measure(args, parts, runner, libraries):
    """Every process's reports, the facts of each one's CPU, a runner's
    header."""
    merge = ([f"merge:random:{n}" for n in RANDOM_LENGTHS]
             if "random" in parts else [])
    shapes = [f"merge:{s}:{n}" for s in report.SHAPES for n in
              ((100000,) if args.quick else (100000, 1000000))
              if "shapes" in parts]
    insertion = INSERTION_JOBS if "insertion" in parts else []
    jobs = {"null": insertion + merge + shapes, "pipe": merge + shapes,
            "file": merge}
    reports, cpus = [], []
    for process in range(args.processes):
        padding = process * PADDING_STEP
        log(f"process {process + 1} of {args.processes}")
        # Which sink goes first turns from process to process, so that none
        # always meets the machine in the same phase.
        sinks = list(jobs)[process % 3:] + list(jobs)[:process % 3]
        runs = [(jobs[s], s, {}) for s in sinks if jobs[s]]
        if libraries:
            runs.append((BUILD_JOBS, "null", libraries))
        for job_list, sink, loaded in runs:
            header, lines, facts = run_process(runner, job_list, sink,
                                               padding, args, loaded)
            cpus.append(dict(facts, process=process + 1))
            reports += lines
    return reports, cpus, header


def not_quiet(cpus):
    """The runner processes whose CPU was busier than QUIET, before they
    started or with other work while they ran."""
    return [c for c in cpus if max(c["busy_before"], c["busy_during"]) > QUIET]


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
    results = report.load_run(path)
    if report.drawable(results) and shutil.which("gnuplot") is None:
        sys.exit("bench.py: gnuplot draws the plot, and is not installed; "
                 f"nothing was written. On Debian:\n  "
                 f"{install_command(['gnuplot-nox'])}")
    log(f"written: {prefix}{report.write(results, prefix)}")
    if publishing:
        log(readme_speed.rewrite(README, PUBLISHED.with_suffix(".json")))


def arguments():
    parser = argparse.ArgumentParser(
        description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    for name, default in (("--preset", "bench"), ("--processes", 5),
                          ("--parts", "random,shapes,insertion,builds"),
                          ("--against", None), ("--out", None),
                          ("--min-rounds", 12), ("--min-seconds", 0.5),
                          ("--patience", PATIENCE)):
        parser.add_argument(name, default=default, type=type(default)
                            if default is not None else str)
    parser.add_argument("--quick", action="store_true", help="3 processes, "
                        "one cycle of rounds, shapes at 10^5 only, "
                        f"--patience {QUICK_PATIENCE} at most: a look, not "
                        "figures to publish")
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
        args.patience = min(args.patience, QUICK_PATIENCE)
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
    ratios, times = summarise(reports)
    meta = {"command": shlex.join(["bench/bench.py", *sys.argv[1:]]),
            "machine": machine(), "system": system(),
            "compiler": header["compiler"].strip(),
            "merge_kernel": header["merge_kernel"], "preset": args.preset,
            "commit": state["commit"], "source_commit": state["source_commit"],
            "date": datetime.date.today().isoformat(),
            "processes": args.processes,
            "cpus": sorted({c["cpu"] for c in cpus}),
            "runner_processes": len(cpus), "quiet": QUIET,
            "not_quiet": not_quiet(cpus), "libraries": described,
            "seconds": round(time.monotonic() - started)}
    if publishing and tree_state() != state:
        prefix = ROOT / "build" / args.preset / "benchmarks-unpublished"
        publishing = False
        log("the measured code changed during the run: its figures go to "
            f"{prefix}.*, not to the published files")
    written = report.write({"meta": meta, "ratios": ratios, "times": times},
                           prefix)
    log(f"{meta['seconds']} s; written: {prefix}{written}")
    if meta["not_quiet"]:
        log(f"warning: {report.not_quiet_text(meta)}")
    if publishing:
        log(readme_speed.rewrite(README, PUBLISHED.with_suffix(".json")))


if __name__ == "__main__":
    main()
