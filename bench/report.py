"""What bench/bench.py writes of a run: the JSON, one figure a line, and
drawn from it the Markdown tables and the plot."""
import json
import pathlib
import statistics
import subprocess

SHAPES = ("ascending", "descending", "organ_pipe", "few_unique_16",
          "interleaved_halves", "evens_then_odds", "sawtooth_1024",
          "zeros_45", "zeros_55")
# Each sort's ratios kept; a build's sorts (NAME@BUILD) are held against the
# module's Release build, and the kernels' builds against the peers too.
PAIRS = {"triFusion": ("stable_sort", "sort", "pdqsort", "spinsort",
                       "floor_F0", "floor_F1"),
         "triFusionFlux_null": ("stable_sort", "sort", "pdqsort"),
         "floor_F0": ("stable_sort", "sort", "pdqsort"),
         "floor_F1": ("stable_sort", "sort"),
         "triInsertion": ("insertion_sort", "sort")}
PEERS = ("stable_sort", "sort", "pdqsort")
CALLS = ("triFusion", "triFusionFlux_null")  # the module's merge sorts
KERNEL_BUILDS = ("release", "portable")
SORTS = ("triFusion", "triFusionFlux_null", "triInsertion", "stable_sort",
         "sort", "pdqsort", "spinsort", "insertion_sort", "floor_F0",
         "floor_F1")  # the order of the time tables' columns
TITLES = {"stable_sort": "std::stable_sort", "sort": "std::sort",
          "pdqsort": "boost pdqsort", "spinsort": "boost spinsort",
          "insertion_sort": "libstdc++ insertion sort",
          "triFusionFlux_null": "triFusionFlux(A, n, NULL)",
          "floor_F0": "floor F0", "floor_F1": "floor F1"}
SINKS = {"null": "to /dev/null", "file": "to a file", "pipe": "through a pipe"}
# The plot's panels, by what the run timed; the README's image names them.
PANELS = ("random input: time of a sort over another's, against n",
          "random input: time per element, against n",
          "by input shape, n = {n}: time of triFusion over another sort's")
FLOOR = ("The floor F0 (tests/support/merge_floor.h) is the merge sort's "
         "rules alone: the same heap blocks, copies of each run and trace as "
         "triFusion, without a comparison")


def panels(results):
    """The titles of the plot's panels that the run has figures for."""
    shapes = [f["n"] for f in results["ratios"] if f["shape"] in SHAPES]
    return [text.format(n=length_text(max(shapes or [0])))
            for text, there in zip(PANELS, (True, bool(results.get("times")),
                                            bool(shapes)))
            if there]


def lookup(figures, **match):
    return next((f for f in figures
                 if all(f.get(k) == v for k, v in match.items())), None)


def length_text(n):
    exponent = len(str(n)) - 1
    return f"10^{exponent}" if n == 10 ** exponent and n >= 1000 else str(n)


def references(contender):
    sort, _, build = contender.partition("@")
    if not build:
        return PAIRS.get(contender, ())
    peers = PEERS if build in KERNEL_BUILDS and sort in CALLS else ()
    return peers + ((f"{sort}@release",) if build != "release" else ())


def title(sort):
    name, _, build = sort.partition("@")
    return TITLES.get(name, name) + (f" ({build})" if build else "")


def spread(values):
    values = [round(v, 4) for v in values]
    return {"median": statistics.median(values), "low": min(values),
            "high": max(values), "values": values}


def load_run(path):
    """A saved run, its figures summed up again from their values."""
    results = json.loads(pathlib.Path(path).read_text())
    results["ratios"] = [dict(f, **spread(f["values"]))
                         for f in results["ratios"]
                         if f["reference"] in references(f["contender"])]
    results["times"] = [dict(f, **spread(f["values"]))
                        for f in results.get("times", [])]
    return results


def not_quiet_text(meta, named=True):
    """The runner processes that ran on a busy CPU, in a sentence: how many
    and, `named`, which and how busy; "" when none did."""
    busy = meta.get("not_quiet", [])
    if not busy:
        return ""
    said = (f"{len(busy)} of the {meta['runner_processes']} runner processes "
            f"ran on a CPU busier than {100 * meta['quiet']:.0f} %")
    return said + (": " + "; ".join(
        f"process {c['process']} ("
        + ("the builds" if c["builds"] else f"trace {SINKS[c['sink']]}")
        + f") on CPU {c['cpu']}, {100 * c['busy_before']:.0f} % busy before "
        f"it, {100 * c['busy_during']:.0f} % with other work while it ran"
        for c in busy) if named else "") + "."


def _job_rows(figures):
    """The jobs of `figures`, random input first, as (family, shape, n)."""
    order = ["random", *SHAPES]
    return [(family, order[shape], n) for shape, n, family in sorted(
        {(order.index(f["shape"]), f["n"], f["family"]) for f in figures})]


def _table(head, columns, figures, cell_of):
    """A Markdown table: a row per job of `figures`, a column per key of
    `columns` (its title beside it); cell_of(row's figures, key) gives the
    figure of a cell, or None."""
    lines = [f"| {head} | n | " + " | ".join(t for _, t in columns) + " |",
             "|---|---|" + "---|" * len(columns)]
    for family, shape, n in _job_rows(figures):
        own = [f for f in figures if (f["family"], f["shape"], f["n"]) ==
               (family, shape, n)]
        cells = (cell_of(own, key) for key, _ in columns)
        lines.append(f"| {shape.replace('_', ' ')} | {length_text(n)} | " +
                     " | ".join("-" if f is None else f"{number(f['median'])}"
                                f" ({number(f['low'])}-{number(f['high'])})"
                                for f in cells) + " |")
    return "\n".join(lines) + "\n"


def number(value):
    return f"{value:.1f}" if value >= 10 else f"{value:.2f}"


def _place(sort):
    """Where a sort's table or column goes: the module's own sorts first,
    then the kernels' builds, then the others."""
    name, _, build = sort.partition("@")
    known = ("", *KERNEL_BUILDS)
    return (known.index(build) if build in known else len(known), build,
            SORTS.index(name) if name in SORTS else len(SORTS))


def ratio_tables(ratios):
    """A table for each sort and sink: the sort's ratios to each sort it is
    held against that the run timed (columns) on each job (rows)."""
    for contender, sink in sorted({(f["contender"], f["sink"])
                                   for f in ratios},
                                  key=lambda t: (_place(t[0]),
                                                 list(SINKS).index(t[1]))):
        own = [f for f in ratios
               if (f["contender"], f["sink"]) == (contender, sink)]
        columns = [(r, title(r)) for r in references(contender)
                   if lookup(own, reference=r)]
        yield _table(f"{title(contender)}, trace {SINKS[sink]}: time /",
                     columns, own, lambda row, r: lookup(row, reference=r))


def time_tables(times):
    """A table for each family and sink, the builds' sorts in tables of
    their own: each sort's time per element (columns) on each job (rows)."""
    groups = sorted({(f["family"], f["sink"], "@" in f["sort"])
                     for f in times}, key=lambda g: (
                         g[2], g[0] != "merge", list(SINKS).index(g[1])))
    for group in groups:
        family, sink, builds = group
        own = [f for f in times
               if (f["family"], f["sink"], "@" in f["sort"]) == group]
        sorts = sorted({f["sort"] for f in own}, key=_place)
        columns = [(s, title(s)) for s in sorts]
        head = (f"{family} sorts, {'the builds' if builds else 'trace'}"
                f"{'' if builds else ' ' + SINKS[sink]}: ns per element")
        yield _table(head, columns, own, lambda row, s: lookup(row, sort=s))


def markdown(results, plot_name):
    meta = results["meta"]
    source = meta.get("source_commit", meta["commit"])
    busy = not_quiet_text(meta) or (
        f"Every runner process had a CPU under {100 * meta['quiet']:.0f} % "
        "busy, before it and with other work while it ran."
        if "quiet" in meta else "")
    parts = [
        "<!-- Generated by bench/bench.py: do not edit; run it again. -->\n"
        f"# Benchmark figures\n\nWritten by `{meta['command']}` on "
        f"{meta['date']}, commit {meta['commit']}" + (
            "" if source == meta["commit"] else f" (measuring {source})") +
        f", in {meta['seconds']} s.\nMachine: {meta['machine']}; "
        f"{meta['system']}; CPUs used: {', '.join(map(str, meta['cpus']))}."
        f"\nCompiler: {meta['compiler']} (preset `{meta['preset']}`, "
        f"`-O3`); the module's merge kernel here: {meta['merge_kernel']}.\n"
        + (f"{busy}\n" if busy else "") + "\n"
        f"Each cell: the median over {meta['processes']} processes of the "
        "median over a process's rounds, their range in brackets: first the "
        "ratio of two sorts timed in the same round (below 1 the first sort "
        "is the faster), then each sort's time per element in ns, which "
        f"moves with the machine's phases more than a ratio does. {FLOOR}; "
        "F1 also copies each run back.\n" +
        (f"\n![{'; '.join(panels(results))}]({plot_name})\n"
         if plot_name else "")]
    parts += ratio_tables(results["ratios"])
    if meta["libraries"]:
        parts.append("The builds, each a shared libtris loaded with "
                     "`dlopen(RTLD_LOCAL)` beside the others:\n" + "".join(
                         f"- `{n}`: {d}\n"
                         for n, d in meta["libraries"].items()))
    parts += time_tables(results.get("times", []))
    return "\n".join(parts)


# The plot's series: (contender, reference, sink, style) for the ratios,
# (sort, sink, style) for the times, (reference, style) for the shapes.
LINES = (
    ("triFusion", "stable_sort", "null", "pt 7 lc rgb '#1f5fb4'"),
    ("triFusion", "sort", "null", "pt 5 lc rgb '#d62728'"),
    ("triFusion", "pdqsort", "null", "pt 13 lc rgb '#9467bd'"),
    ("triFusion", "spinsort", "null", "pt 11 lc rgb '#ff7f0e'"),
    ("triFusion", "stable_sort", "pipe", "dt 3 pt 6 lc rgb '#1f5fb4'"),
    ("floor_F0", "stable_sort", "null", "dt 2 pt 4 lc rgb '#555555'"),
    ("floor_F0", "pdqsort", "null", "dt 2 pt 12 lc rgb '#9467bd'"),
    ("triInsertion", "insertion_sort", "null", "pt 9 lc rgb '#2ca02c'"))
TIME_LINES = (
    ("triFusion", "null", "pt 7 lc rgb '#1f5fb4'"),
    ("triFusion", "file", "dt 4 pt 8 lc rgb '#1f5fb4'"),
    ("triFusion", "pipe", "dt 3 pt 6 lc rgb '#1f5fb4'"),
    ("triFusionFlux_null", "null", "pt 9 lc rgb '#17becf'"),
    ("stable_sort", "null", "pt 4 lc rgb '#8c564b'"),
    ("sort", "null", "pt 5 lc rgb '#d62728'"),
    ("pdqsort", "null", "pt 13 lc rgb '#9467bd'"),
    ("floor_F0", "null", "dt 2 pt 4 lc rgb '#555555'"))
SHAPE_POINTS = (("sort", "pt 5 lc rgb '#d62728'"),
                ("pdqsort", "pt 13 lc rgb '#9467bd'"),
                ("stable_sort", "pt 7 lc rgb '#1f5fb4'"))


def _series(name, rows, style, key, joined=True):
    """A data block and the plot clauses that draw it: its bars and, with
    `joined`, a line through its medians."""
    block = f"${name} << EOD\n" + "".join(
        " ".join(map(str, row)) + "\n" for row in rows) + "EOD\n"
    bars = f"${name} using 1:2:3:4 with yerrorbars lw 2 {style}"
    return block, (f'{bars} ps 0 notitle, ${name} using 1:2 with linespoints '
                   f'lw 2 {style} title "{key}"' if joined else
                   f'{bars} ps 1.2 title "{key}"')


def _lines_panel(figures, series, name):
    """The blocks and clauses of a panel against n: for each of `series`,
    (what a figure must match, style, key), the random input's figures."""
    blocks, plots = "", []
    for k, (match, style, key) in enumerate(series):
        rows = sorted((f["n"], f["median"], f["low"], f["high"])
                      for f in figures if f["shape"] == "random" and
                      f["family"] == match.get("family", f["family"]) and
                      all(f[m] == v for m, v in match.items()))
        if rows:  # else a sort this run did not time
            block, clause = _series(f"{name}{k}", rows, style, key)
            blocks += block
            plots.append(clause)
    return blocks, plots


def _ratio_series():
    return [({"contender": c, "reference": r, "sink": s}, style,
             f"{title(c)} / {title(r)}" +
             (f", trace {SINKS[s]}" if s != "null" else ""))
            for c, r, s, style in LINES]


def _time_series():
    return [({"sort": sort, "sink": s, "family": "merge"}, style,
             title(sort) + (f", trace {SINKS[s]}" if sort in
                            ("triFusion", "floor_F0") else ""))
            for sort, s, style in TIME_LINES]


def _shape_panel(ratios):
    """The shapes' block (one row per shape, random first) at the largest
    n the shapes were timed at, and its plot clauses; None without shapes."""
    shaped = [f for f in ratios if f["contender"] == "triFusion" and
              f["sink"] == "null" and f["family"] == "merge"]
    lengths = [f["n"] for f in shaped if f["shape"] in SHAPES]
    if not lengths:
        return None
    n = max(lengths)
    names = [s for s in ("random", *SHAPES)
             if lookup(shaped, shape=s, n=n)]
    blocks, plots = "", []
    for k, (reference, style) in enumerate(SHAPE_POINTS):
        found = (lookup(shaped, shape=s, n=n, reference=reference)
                 for s in names)
        rows = [(x + 0.12 * (k - 1), *(
            (f["median"], f["low"], f["high"]) if f else ("NaN",) * 3))
            for x, f in enumerate(found)]
        block, clause = _series(f"shape{k}", rows, style,
                                f"triFusion / {title(reference)}", False)
        blocks += block
        plots.append(clause)
    tics = ", ".join(f'"{s.replace("_", " ")}" {x}'
                     for x, s in enumerate(names))
    return blocks, plots, tics, len(names)


def plot(results, image):
    """The panels of PANELS, drawn by gnuplot from data blocks inline: the
    times' where the run has times, the shapes' where it timed shapes."""
    meta, titles = results["meta"], panels(results)
    ratio_blocks, ratio_plots = _lines_panel(results["ratios"],
                                             _ratio_series(), "ratio")
    time_blocks, time_plots = _lines_panel(results.get("times", []),
                                           _time_series(), "time")
    shapes = _shape_panel(results["ratios"])
    top, width = (0.45 if shapes else 0.0), (0.5 if time_plots else 1.0)
    caption = (f"{meta['machine']}, {meta['compiler']} -O3, merge kernel "
               f"{meta['merge_kernel']}, {meta['date']}, {meta['commit']}."
               f"\\n{FLOOR}.")
    script = ratio_blocks + time_blocks + (shapes[0] if shapes else "") + f"""
set terminal pngcairo size 1600,{1300 if shapes else 800} font "Sans,12" \\
noenhanced
set output "{image}"
set multiplot title "{caption}" font "Sans,12"
set logscale x
set xrange [6:1.6e6]
set xtics ("8" 8, "16" 16, "64" 64, "256" 256, "10^3" 1e3, "10^4" 1e4, \\
"10^5" 1e5, "10^6" 1e6) nomirror
set xlabel "n (elements)"
set grid xtics ytics lc rgb "#dddddd"
set key top right font "Sans,10" spacing 1.1
set size {width}, {0.93 - top:.2f}
set origin 0, {top:.2f}
set title "{_capital(titles[0])}"
set ylabel "ratio of times (lower: the first is the faster)"
set yrange [0:*]
set arrow 1 from graph 0, first 1 to graph 1, first 1 nohead dt 2 lw 2 back
plot {", ".join(ratio_plots)}
unset arrow 1
"""
    if time_plots:
        script += f"""
set origin 0.5, {top:.2f}
set title "{_capital(titles[1])}"
set ylabel "ns per element"
set key top left
plot {", ".join(time_plots)}
"""
    if shapes:
        _, shape_plots, tics, count = shapes
        script += f"""
unset logscale x
set logscale y
set size 1, {top:.2f}
set origin 0, 0
set title "{_capital(titles[-1])}"
set xlabel ""
set xrange [-0.5:{count - 0.5}]
set xtics ({tics}) nomirror rotate by -20
set yrange [*:*]
set ylabel "ratio of times (log scale)"
set key top right horizontal
set arrow 1 from graph 0, first 1 to graph 1, first 1 nohead dt 2 lw 2 back
plot {", ".join(shape_plots)}
"""
    subprocess.run(["gnuplot"], input=script + "unset multiplot\n",
                   text=True, check=True)


def _capital(text):
    return text[:1].upper() + text[1:]


def drawable(results):
    """Whether the run has a plot: a run without the random part (the
    builds alone, say) has none."""
    return any(f["family"] == "merge" and f["shape"] == "random"
               and "@" not in f["contender"] for f in results["ratios"])


def write(results, prefix):
    """The JSON, and the Markdown and plot drawn from it; the suffixes."""
    prefix.parent.mkdir(parents=True, exist_ok=True)
    prefix.with_suffix(".json").write_text(
        '{"meta": ' + json.dumps(results["meta"], indent=1) + "".join(
            f',\n"{key}": [\n' + ",\n".join(map(json.dumps, results[key])) +
            "]" for key in ("ratios", "times")) + "}\n")
    image = prefix.with_suffix(".png")
    if drawable(results):
        plot(results, image)
    prefix.with_suffix(".md").write_text(
        markdown(results, image.name if drawable(results) else None))
    return ".json, .md" + (", .png" if drawable(results) else "")
