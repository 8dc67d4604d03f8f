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
LENGTHS = (10000, 1000000)  # the table's
PEERS = tuple((peer, f"`{report.title(peer)}`")
              for peer in reversed(report.PEERS))
# Each kernel's figures come from a build of the library (bench.py's builds
# part): (build, kernel, what the kernel needs).
KERNELS = (("release", "avx512f", "AVX-512F, x86-64"),
           ("portable", "portable", "every other CPU"))
CALLS = tuple((call, f"`{report.title(call)}`") for call in report.CALLS)


def _ratio(results, contender, reference, n, sink="null"):
    figure = lookup(results["ratios"], family="merge", shape="random", n=n,
                    sink=sink, contender=contender, reference=reference)
    return None if figure is None else figure["median"]


def _kernels(results):
    """The kernels the run measured, and a sentence on those it did not
    (the Release build has the vector kernel only on AVX-512F)."""
    here = results["meta"].get("merge_kernel")
    measured, missed = [], ""
    for build, kernel, needs in KERNELS:
        if (_ratio(results, f"triFusion@{build}", "sort", LENGTHS[0]) is None
                or build == "release" and here != kernel):
            why = ("this CPU lacks AVX-512F" if here == "portable" else
                   "the run has no figures of it")
            missed += f" The {kernel} kernel ({needs}) was not measured: {why}."
        else:
            measured.append((build, f"{kernel} ({needs})"))
    return measured, missed


def _kernels_table(results, measured):
    lines = ["| merge kernel (needs) | call | n | " +
             " | ".join(f"/ {title}" for _, title in PEERS) + " |",
             "|---|---|---|" + "---|" * len(PEERS)]
    for build, kernel in measured:
        for n in LENGTHS:
            for call, title in CALLS:
                cells = (_ratio(results, f"{call}@{build}", peer, n)
                         for peer, _ in PEERS)
                lines.append(f"| {kernel} | {title} | {length_text(n)} | " +
                             " | ".join("-" if c is None else f"{c:.2f}"
                                        for c in cells) + " |")
    return "\n".join(lines) if measured else ""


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
    method = ("The time a sort of tris takes on random int64 values, trace "
              "to /dev/null, over the time another sort takes on the same "
              "tables in the same round, the median over "
              f"{meta['processes']} processes pinned to a quiet CPU: below "
              "1, tris is the faster. Each kernel is a build of the library, "
              "all timed in the same rounds.")
    setting = (f"{meta['compiler']} at `-O3`; {meta['machine']}.{missed} "
               f"Code measured: commit {', '.join(commits)}. Every other "
               "figure, with its range, and the plot: "
               "[docs/benchmarks.md](docs/benchmarks.md).")
    paragraphs = [_paragraph(method), _kernels_table(results, measured),
                  _paragraph(setting)]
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
