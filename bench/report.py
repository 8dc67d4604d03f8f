"""What bench/bench.py writes of a run: the JSON, one figure a line, and
drawn from it the Markdown tables and the plot."""
import json
import pathlib
import shutil
import statistics
import subprocess
import sys

SHAPES = ("ascending", "descending", "organ_pipe", "few_unique_16",
          "interleaved_halves", "evens_then_odds", "sawtooth_1024",
          "zeros_45", "zeros_55")
# Each sort's ratios kept, in a process's own rounds; a build's sorts
# (NAME@BUILD) are held against the module's Release build, and the
# kernels' builds against the peers too.
PAIRS = {"triFusion": ("stable_sort", "sort", "pdqsort", "spinsort",
                       "floor_F0", "floor_F1"),
         "triFusionFlux_null": ("stable_sort", "sort", "pdqsort"),
         "floor_F0": ("stable_sort", "sort", "pdqsort"),
         "floor_F1": ("stable_sort", "sort"),
         "triInsertion": ("insertion_sort", "sort")}
PEERS = ("stable_sort", "sort", "pdqsort")
CALLS = ("triFusion", "triFusionFlux_null")  # the module's merge sorts
KERNEL_BUILDS = ("release", "portable")
TITLES = {"triFusion": "triFusion", "stable_sort": "std::stable_sort",
          "sort": "std::sort", "pdqsort": "boost pdqsort",
          "spinsort": "boost spinsort", "triInsertion": "triInsertion",
          "insertion_sort": "libstdc++ insertion sort",
          "triFusionFlux_null": "triFusionFlux(A, n, NULL)",
          "floor_F0": "floor F0", "floor_F1": "floor F1"}


def lookup(figures, **match):
    return next((f for f in figures
                 if all(f.get(k) == v for k, v in match.items())), None)


def length_text(n):
    exponent = len(str(n)) - 1
    return f"10^{exponent}" if n == 10 ** exponent and n >= 1000 else str(n)


def sink_text(sink):
    return "/dev/null" if sink == "null" else "a pipe"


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
    results["ratios"] = [f for f in results["ratios"]
                         if f["reference"] in references(f["contender"])]
    for figure in results["ratios"] + results["times"]:
        figure.update(spread(figure["values"]))
    return results


# --- The Markdown --------------------------------------------------------

def grid(figures, head, rows, columns, show):
    """A table: `rows` and `columns` are (label, what the figure matches)
    pairs; a row or a column without any figure in the run is left out."""
    cells = [[lookup(figures, **r, **c) for _, c in columns] for _, r in rows]
    kept = [k for k in range(len(columns)) if any(row[k] for row in cells)]
    lines = [f"| {head} | " + " | ".join(columns[k][0] for k in kept) + " |",
             "|---" * (head.count("|") + 1 + len(kept)) + "|"]
    lines += [f"| {label} | " + " | ".join(
        "-" if row[k] is None else show(row[k]) for k in kept) + " |"
        for (label, _), row in zip(rows, cells) if any(row)]
    return "\n".join(lines) + "\n" if len(lines) > 2 else ""


def ratio_tables(ratios):
    """A table for each sort and sink: the sort's ratios to each sort it
    is held against (columns) on each job (rows), random input first."""
    order = ["random", *SHAPES]

    def place(table):  # the module's own sorts first, then each build's
        sort, _, build = table[0].partition("@")
        known = ("", *KERNEL_BUILDS)
        return (known.index(build) if build in known else len(known), build,
                list(PAIRS).index(sort), table[1] != "null")
    for contender, sink in sorted({(f["contender"], f["sink"])
                                   for f in ratios}, key=place):
        own = [f for f in ratios
               if (f["contender"], f["sink"]) == (contender, sink)]
        jobs = sorted({(order.index(f["shape"]), f["n"], f["family"])
                       for f in own})
        yield grid(own, f"{title(contender)}, trace to {sink_text(sink)}: "
                   "time / | n", [
                       (f"{order[s].replace('_', ' ')} | {length_text(n)}",
                        {"shape": order[s], "n": n, "family": family})
                       for s, n, family in jobs],
                   [(title(r), {"reference": r})
                    for r in references(contender)], lambda f:
                   f"{f['median']:.2f} ({f['low']:.2f}-{f['high']:.2f})")


def markdown(results, plot_name):
    meta, ratios = results["meta"], results["ratios"]
    source = meta.get("source_commit", meta["commit"])
    parts = [
        "<!-- Generated by bench/bench.py: do not edit; run it again. -->\n"
        f"# Benchmark figures\n\nWritten by `{meta['command']}` on "
        f"{meta['date']}, commit {meta['commit']}" + (
            "" if source == meta["commit"] else f" (measuring {source})") +
        f", in {meta['seconds']} s.\nMachine: {meta['machine']}; "
        f"{meta['system']}; CPUs used: {', '.join(map(str, meta['cpus']))}."
        f"\nCompiler: {meta['compiler']} (preset `{meta['preset']}`, "
        f"`-O3`); the module's merge kernel here: {meta['merge_kernel']}.\n\n"
        f"Each cell: the median over {meta['processes']} processes of the "
        "median over a process's rounds of the ratio of two sorts timed in "
        "the same round, their range in brackets; below 1 the first sort is "
        "the faster. The floor does the least work the merge sort's rules "
        "allow, and does not sort: F0 takes and releases the blocks, copies "
        "the runs into them and writes the trace; F1 also copies each run "
        "back.\n" + (f"\n![ratios to the peers and the floor]({plot_name})\n"
                     if plot_name else "")]
    parts += ratio_tables(ratios)
    if meta["libraries"]:
        parts.append("The builds, each a shared libtris loaded with "
                     "`dlopen(RTLD_LOCAL)` beside the others:\n" + "".join(
                         f"- `{n}`: {d}\n"
                         for n, d in meta["libraries"].items()))
    parts.append(grid(
        results["times"], "sort, time per sort | n",
        [(f"{title(s)} | {length_text(n)}", {"sort": s, "n": n})
         for n in (10000, 1000000) for s in TITLES if s in PAIRS or
         s in PEERS or s == "spinsort"],
        [(f"trace to {sink_text(s)}", {"family": "merge", "shape": "random",
                                       "sink": s}) for s in ("null", "pipe")],
        lambda f: f"{f['median'] / 1e6:.2f} ms"))
    return "\n".join(part for part in parts if part)


# --- The plot ------------------------------------------------------------

LINES = (  # contender, reference, sink, style
    ("triFusion", "stable_sort", "null", "pt 7 lc rgb '#1f5fb4'"),
    ("triFusion", "sort", "null", "pt 5 lc rgb '#d62728'"),
    ("triFusion", "pdqsort", "null", "pt 13 lc rgb '#9467bd'"),
    ("triFusion", "spinsort", "null", "pt 11 lc rgb '#ff7f0e'"),
    ("triFusion", "stable_sort", "pipe", "dt 3 pt 6 lc rgb '#1f5fb4'"),
    ("floor_F0", "stable_sort", "null", "dt 2 pt 4 lc rgb '#555555'"),
    ("floor_F0", "pdqsort", "null", "dt 2 pt 12 lc rgb '#9467bd'"),
    ("triInsertion", "insertion_sort", "null", "pt 9 lc rgb '#2ca02c'"))


def plot(results, image):
    """The plot, as gnuplot draws it from data blocks written inline."""
    ratios, meta = results["ratios"], results["meta"]
    blocks, plots = [], []
    for k, (contender, reference, sink, style) in enumerate(LINES):
        rows = sorted((f["n"], f["median"], f["low"], f["high"])
                      for f in ratios if f["shape"] == "random" and
                      (f["contender"], f["reference"], f["sink"]) ==
                      (contender, reference, sink))
        if rows:  # else a sort this run did not time
            blocks.append(f"$line{k} << EOD\n" + "".join(
                " ".join(map(str, row)) + "\n" for row in rows) + "EOD")
            name = (f"{title(contender)} / {title(reference)}" +
                    (", trace through a pipe" if sink == "pipe" else ""))
            plots.append(f"$line{k} using 1:2:3:4 with yerrorbars lw 2.5 "
                         f"{style} ps 0 notitle, $line{k} using 1:2 with "
                         f'linespoints lw 2.5 {style} title "{name}"')
    shaped = [f for f in ratios if f["reference"] == "stable_sort" and
              f["shape"] in SHAPES]
    largest = max(f["n"] for f in shaped)
    bars = (("triFusion", "null"), ("triFusion", "pipe"), ("floor_F0", "null"))
    blocks.append("$shapes << EOD\n" + "".join(
        f'"{shape.replace("_", " ")}" ' + " ".join(
            " ".join(map(str, (f["median"], f["low"], f["high"])))
            if f else "NaN NaN NaN" for f in (
                lookup(shaped, shape=shape, n=largest, sink=sink,
                       contender=contender) for contender, sink in bars))
        + "\n" for shape in SHAPES) + "EOD")
    caption = (
        "Lower is better: below the dashed 1.0 line the first sort is the "
        f"faster. Each point: the median over {meta['processes']} processes "
        "of ratios timed round by round in one process; bars: their range."
        f"\\n{meta['machine']}, {meta['compiler']} -O3, merge kernel "
        f"{meta['merge_kernel']}, {meta['date']}, {meta['commit']}. The floor "
        "F0 does only the work the merge sort's rules require (blocks, "
        "copies, trace) and does not sort.")
    script = "\n".join(blocks) + f"""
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
plot $shapes using 2:3:4:xtic(1) lc rgb "#1f5fb4" \
title "triFusion, trace to /dev/null", \
  $shapes using 5:6:7 lc rgb "#9ecae1" title "triFusion, trace through a pipe", \
  $shapes using 8:9:10 lc rgb "#aaaaaa" title "floor F0, trace to /dev/null"
unset multiplot
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def write(results, prefix):
    """The JSON and the Markdown and plot drawn from it; returns the
    suffixes written."""
    # The plot draws the random series beside the shapes; a run of other
    # parts alone (the builds, say) has nothing to draw.
    ratios = results["ratios"]
    drawable = (any(f["family"] == "merge" and f["shape"] == "random"
                    and "@" not in f["contender"] for f in ratios) and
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
