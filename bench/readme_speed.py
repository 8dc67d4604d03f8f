"""The README's speed section, drawn from a run's JSON by bench/bench.py:
the block between the lines BEGIN and END, and nothing else of the file."""
import difflib
import pathlib
import textwrap

import report
from report import length_text, load_run, lookup

BEGIN = ("<!-- speed: begin, written by bench/bench.py from "
         "docs/benchmarks.json -->")
END = "<!-- speed: end -->"
LENGTHS = (1000000,)  # the random rows'
ORDERED = ("ascending", "descending")  # the rows a sort that sees order wins
PEERS = tuple((peer, f"`{report.title(peer)}`")
              for peer in reversed(report.PEERS))
# Each kernel's random rows come from a build of the library (bench.py's
# builds part): (build, kernel, the CPUs that take it).
KERNELS = (("release", "avx512f", "x86-64 CPUs with AVX-512F"),
           ("portable", "portable", "every other CPU"))
CHOICE = ("The merge kernel is chosen at run time, with no build option: "
          "x86-64 CPUs with AVX-512F take avx512f, every other CPU (x86-64 "
          "without it, any other architecture) the portable one, as does a "
          "build with `-DTRIS_VECTOR_MERGE=OFF`.")


def _ratio(results, contender, reference, n, sink="null", shape="random"):
    figure = lookup(results["ratios"], family="merge", shape=shape, n=n,
                    sink=sink, contender=contender, reference=reference)
    return None if figure is None else figure["median"]


def _time(results, sort, n, sink="null"):
    return lookup(results["times"], family="merge", shape="random", n=n,
                  sink=sink, sort=sort)


def _kernels(results):
    """The kernels the run measured, as (build, row label), and a sentence
    on those it did not (the Release build has the vector kernel only on
    AVX-512F) and on where the portable one was measured."""
    here = results["meta"].get("merge_kernel")
    cpu = "this CPU" if here == "avx512f" else "this CPU (no AVX-512F)"
    labels = {"release": f"avx512f: Release build, {cpu}",
              "portable": f"portable: `TRIS_VECTOR_MERGE=OFF`, {cpu}"}
    measured, said = [], ""
    for build, kernel, cpus in KERNELS:
        if (_ratio(results, f"triFusion@{build}", "sort", LENGTHS[0]) is None
                or build == "release" and here != kernel):
            why = ("this CPU lacks AVX-512F" if here == "portable" else
                   "the run has no figures of it")
            said += f" The {kernel} kernel ({cpus}) was not measured: {why}."
        else:
            measured.append((build, labels[build]))
    if here == "avx512f" and "portable" in dict(measured):
        said += (" No CPU without AVX-512F was measured: the portable rows "
                 "are this CPU's, with the vector merge built out.")
    return measured, said.strip()


def _cells(results, contender, n, shape="random"):
    cells = (_ratio(results, contender, peer, n, shape=shape)
             for peer, _ in PEERS)
    return " | ".join("-" if c is None else report.number(c) for c in cells)


def _ordered_n(results):
    """The largest n the run timed the ordered shapes at, or None."""
    return max((f["n"] for f in results["ratios"] if f["shape"] in ORDERED),
               default=None)


def _kernels_table(results, measured):
    """The random rows of each kernel measured, then the ordered shapes'
    rows of the runner's own build (the kernel this CPU takes)."""
    here = dict(measured).get("release" if results["meta"].get(
        "merge_kernel") == "avx512f" else "portable")
    rows = [f"| {label} | random | {length_text(n)} | " +
            _cells(results, f"triFusion@{build}", n) + " |"
            for build, label in measured for n in LENGTHS]
    n = _ordered_n(results)
    rows += [f"| {here} | {shape} | {length_text(n)} | " +
             _cells(results, "triFusion", n, shape) + " |"
             for shape in ORDERED if here and n]
    return "\n".join([
        "| kernel: build, CPU | input | n | " +
        " | ".join(f"/ {title}" for _, title in PEERS) + " |",
        "|---|---|---|" + "---|" * len(PEERS)] + rows) if rows else ""


def _ordered(results):
    """Which peers outrun tris on every ordered shape, in a sentence."""
    n = _ordered_n(results)
    faster = [title for peer, title in PEERS if n and all(
        (_ratio(results, "triFusion", peer, n, shape=s) or 0) > 1
        for s in ORDERED)]
    return "" if not faster else (
        f"On input already in order, {_joined(faster)} outrun tris: its "
        "rules copy both runs of every merge, whatever their order.")


def _joined(words):
    return ", ".join(words[:-1]) + " and " * (len(words) > 1) + words[-1]


SINK_ROWS = (("triFusion", "null", "trace to /dev/null"),
             ("triFusion", "file", "trace to a file (the build's disk)"),
             ("triFusion", "pipe", "trace through a pipe"),
             ("triFusionFlux_null", "null",
              "no trace: `triFusionFlux(A, n, NULL)`"))


def _sinks(results):
    """What the trace costs by where it goes: triFusion's time per element
    at 10^6 and its ratio to std::sort's in the same rounds, per sink, and
    std::sort's own time."""
    n, kernel = LENGTHS[-1], results["meta"].get("merge_kernel")
    rows = [(label, _time(results, sort, n, sink),
             _ratio(results, sort, "sort", n, sink))
            for sort, sink, label in SINK_ROWS]
    rows = [row for row in rows if row[1] and row[2]]
    if not rows or not _time(results, "sort", n):
        return ""
    rows.append(("`std::sort`", _time(results, "sort", n), 1))
    return "\n".join(
        [f"| `triFusion` ({kernel}), n = {length_text(n)} | ns per element "
         "(range) | / `std::sort` |", "|---|---|---|"] +
        [f"| {label} | {report.number(t['median'])} "
         f"({report.number(t['low'])}-{report.number(t['high'])}) | "
         f"{report.number(r)} |" for label, t, r in rows])


def _floor(results):
    """The floor, named in the sentence that gives its cost, and the plot
    that draws it."""
    n = LENGTHS[-1]
    cost = _ratio(results, "floor_F0", "pdqsort", n)
    said = report.FLOOR + (", drawn dashed in the plot" + (
        "." if cost is None else f"; at {length_text(n)} it takes "
        f"{cost:.2f} of `boost pdqsort`'s time."))
    return (_paragraph(said) + "\n\n![" + "; ".join(report.panels(results))
            + "](docs/benchmarks.png)")


def _paragraph(text):
    return textwrap.fill(text, width=76, break_long_words=False,
                         break_on_hyphens=False)


def block(results, clang=None):
    """The lines from BEGIN to END, both included, that a run gives; with
    the clang++ run too when there is one."""
    meta = results["meta"]
    measured, missed = _kernels(results)
    commits = [f"{m.get('source_commit', m['commit'])} "
               f"({m['compiler'].split()[0]}{where})" for m, where in (
                   (meta, ""), (clang and clang["meta"], ", [docs/benchmarks-"
                                "clang.md](docs/benchmarks-clang.md)")) if m]
    method = (f"{CHOICE} Each ratio: `triFusion`'s time over another "
              "sort's on the same int64 tables in the same round, trace to "
              f"/dev/null, the median over {meta['processes']} processes "
              "pinned to a quiet CPU (below 1, tris is the faster).")
    busy = report.not_quiet_text(meta, named=False)
    setting = (f"{meta['compiler']} at `-O3`; {meta['machine']}. "
               f"Code measured: commit {', '.join(commits)}." +
               (f" {busy[:-1]}, as [docs/benchmarks.md](docs/benchmarks.md) "
                "says." if busy else "") +
               " Every figure with its range, and the times per element at "
               "each n: [docs/benchmarks.md](docs/benchmarks.md).")
    paragraphs = [_paragraph(method), _kernels_table(results, measured),
                  _paragraph(f"{_ordered(results)} {missed}".strip()),
                  _sinks(results), _floor(results), _paragraph(setting)]
    return "\n".join([BEGIN, "\n\n".join(p for p in paragraphs if p),
                      END]) + "\n"


def _split(readme):
    """The README's text before the block, the block, the text after it;
    ValueError, saying why, where the markers are not there once each."""
    lines = pathlib.Path(readme).read_text(encoding="utf-8").splitlines(True)
    stripped = [line.rstrip("\n") for line in lines]
    if stripped.count(BEGIN) != 1 or stripped.count(END) != 1 or \
            stripped.index(BEGIN) > stripped.index(END):
        raise ValueError(f"it needs the line\n  {BEGIN}\nand, below it, "
                         f"the line\n  {END}\nonce each, around the block "
                         "bench/bench.py writes")
    first, last = stripped.index(BEGIN), stripped.index(END) + 1
    return ["".join(part) for part in
            (lines[:first], lines[first:last], lines[last:])]


def markers_missing(readme):
    """Why the block cannot be written into `readme`, or None."""
    try:
        _split(readme)
    except (OSError, ValueError) as error:
        return f"{readme}: {error}"
    return None


def _block_of(path):
    """The block the run at `path` gives, with the clang++ run beside it."""
    clang = path.with_name(f"{path.stem}-clang{path.suffix}")
    return block(load_run(path), load_run(clang) if clang.exists() else None)


def rewrite(readme, path):
    """Writes the README's block from the run at `path`; says what it did."""
    if not path.exists():
        return f"{readme}: its speed block is left as it is: no {path} yet"
    before, _, after = _split(readme)
    pathlib.Path(readme).write_text(before + _block_of(path) + after,
                                    encoding="utf-8")
    return f"{readme}: its speed block written from {path}"


def check(readme, path):
    """What keeps the README's block from being what the run at `path`
    gives: the markers missing, or how the two differ."""
    problem = markers_missing(readme)
    if problem:
        return [problem]
    diff = "".join(difflib.unified_diff(
        _split(readme)[1].splitlines(True), _block_of(path).splitlines(True),
        f"{readme} (as it stands)", f"the block {path} gives"))
    return [f"{readme}'s speed block is not what {path} gives:\n{diff}"
            ] if diff else []
