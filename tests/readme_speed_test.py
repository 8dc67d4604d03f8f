"""The README's speed block (bench/readme_speed.py) from runs that measured
both merge kernels, the portable one alone (a CPU without AVX-512F), or
neither (no builds part): each kernel measured gets its rows, with the
run's own figures, and each one not measured is named, with why; the
ordered shapes' rows, the trace sinks' rows and a busy run's warning come
from the run's own figures and record too."""
import json
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent /
                       "bench"))
import readme_speed  # noqa: E402

BUILDS = {"release": "avx512f", "portable": "portable"}
CASES = (  # the module's kernel on the CPU, the builds the run timed
    ("avx512f", ("release", "portable")),
    ("portable", ("release", "portable")),
    ("avx512f", ()))


def run_of(kernel, builds):
    """A run's figures, each ratio a value of its own."""
    ratios = [{"family": "merge", "shape": "random", "n": n, "sink": "null",
               "contender": f"{call}@{build}", "reference": peer}
              for build in builds for call in ("triFusion",
                                               "triFusionFlux_null")
              for n in readme_speed.LENGTHS for peer, _ in readme_speed.PEERS]
    for k, figure in enumerate(ratios):
        figure["values"] = [0.3 + 0.01 * k]
        figure["median"] = figure["values"][0]
    meta = {"processes": 5, "compiler": "g++ 12", "machine": "a CPU",
            "merge_kernel": kernel, "commit": "abc1234"}
    return {"meta": meta, "ratios": ratios, "times": []}


def figure(shape, sink, contender, reference, value, n=1000000):
    return {"family": "merge", "shape": shape, "n": n, "sink": sink,
            "contender": contender, "reference": reference,
            "values": [value], "median": value}


def time_of(sort, sink, value, n=1000000):
    return {"family": "merge", "shape": "random", "n": n, "sink": sink,
            "sort": sort, "values": [value], "median": value, "low": value,
            "high": value + 1}


def cells(text, start):
    """The cells after the first three of the block's rows that start so."""
    return [[c.strip() for c in row.strip("|").split("|")[3:]]
            for row in text.splitlines() if row.startswith(start)]


class SpeedBlockTest(unittest.TestCase):
    def test_each_kernel_measured_has_its_rows_the_others_are_named(self):
        for kernel, builds in CASES:
            with self.subTest(kernel=kernel, builds=builds):
                run = run_of(kernel, builds)
                text = readme_speed.block(run)
                rows = [line for line in text.splitlines()
                        if line.startswith("| ")]
                shown = [b for b in builds if kernel == "avx512f" or
                         BUILDS[b] == "portable"]
                for build, name, needs in readme_speed.KERNELS:
                    mine = [r for r in rows if r.startswith(f"| {name}: ")]
                    if build in shown:
                        expected = [f"{f['median']:.2f}" for f in run["ratios"]
                                    if f["contender"] == f"triFusion@{build}"]
                        cells = [c.strip() for r in mine
                                 for c in r.strip("|").split("|")[3:]]
                        self.assertEqual(sorted(cells), sorted(expected))
                        self.assertNotIn(f"The {name} kernel", text)
                    else:
                        self.assertEqual(mine, [])
                        self.assertIn(f"The {name} kernel ({needs}) was not "
                                      "measured", " ".join(text.split()))
                self.assertEqual("this CPU lacks AVX-512F" in
                                 " ".join(text.split()), kernel == "portable")
                self.assertEqual("the portable rows are this CPU's" in
                                 " ".join(text.split()), kernel == "avx512f"
                                 and "portable" in builds)

    def test_ordered_sink_and_busy_lines_are_the_runs_own(self):
        run = run_of("avx512f", ("release", "portable"))
        # std::sort outruns tris on both ordered shapes, pdqsort on both,
        # std::stable_sort on one only.
        ordered = {("ascending", "pdqsort"): 35.0, ("ascending", "sort"): 2.4,
                   ("ascending", "stable_sort"): 3.0,
                   ("descending", "pdqsort"): 17.0,
                   ("descending", "sort"): 4.0,
                   ("descending", "stable_sort"): 0.9}
        run["ratios"] += [figure(shape, "null", "triFusion", peer, value)
                          for (shape, peer), value in ordered.items()]
        sinks = {"null": 24.0, "file": 50.5, "pipe": 44.9}
        run["ratios"] += [figure("random", sink, "triFusion", "sort",
                                 value / 60) for sink, value in sinks.items()]
        run["ratios"].append(figure("random", "null", "triFusionFlux_null",
                                    "sort", 0.4))
        run["times"] = [time_of("triFusion", sink, value)
                        for sink, value in sinks.items()] + [
            time_of("triFusionFlux_null", "null", 22.0),
            time_of("sort", "null", 60.0)]
        run["meta"].update(runner_processes=20, quiet=0.05, not_quiet=[
            {"process": 2, "sink": "pipe", "builds": False, "cpu": 4,
             "busy_before": 0.99, "busy_during": 0.03}])
        text = readme_speed.block(run)
        for shape in readme_speed.ORDERED:
            self.assertEqual(cells(text, "| avx512f: Release build, this CPU "
                                   f"| {shape} | 10^6 |"),
                             [[f"{ordered[shape, p]:.2f}" if ordered[shape, p]
                               < 10 else f"{ordered[shape, p]:.1f}"
                               for p, _ in readme_speed.PEERS]])
        flat = " ".join(text.split())
        self.assertIn("order, `boost pdqsort` and `std::sort` outrun tris",
                      flat)
        for sink, label in (("null", "to /dev/null"), ("file", "to a file"),
                            ("pipe", "through a pipe")):
            row = next(r for r in text.splitlines()
                       if r.startswith(f"| trace {label}"))
            self.assertIn(f"| {sinks[sink]:.1f} ({sinks[sink]:.1f}-"
                          f"{sinks[sink] + 1:.1f}) | {sinks[sink] / 60:.2f} |",
                          row)
        self.assertIn("| `std::sort` | 60.0 (60.0-61.0) | 1.00 |", text)
        self.assertIn("1 of the 20 runner processes ran on a CPU busier than "
                      "5 %", flat)
        run["meta"]["not_quiet"] = []
        self.assertNotIn("busier", readme_speed.block(run))

    def test_check_finds_the_block_its_run_gives_and_no_other(self):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder, "benchmarks.json")
            readme = pathlib.Path(folder, "README.md")
            run = run_of("avx512f", ("release", "portable"))
            path.write_text(json.dumps(dict(run, times=[])))
            readme.write_text(f"# A\n{readme_speed.BEGIN}\n"
                              f"{readme_speed.END}\nafter\n")
            self.assertNotEqual(readme_speed.check(readme, path), [])
            readme_speed.rewrite(readme, path)
            self.assertEqual(readme_speed.check(readme, path), [])
            self.assertTrue(readme.read_text().endswith("\nafter\n"))
            run["ratios"][0]["values"] = [0.8]
            path.write_text(json.dumps(dict(run, times=[])))
            self.assertIn("not what", readme_speed.check(readme, path)[0])


if __name__ == "__main__":
    unittest.main()
