"""The README's speed block (bench/readme_speed.py) from runs that measured
both merge kernels, the portable one alone (a CPU without AVX-512F), or
neither (no builds part): each kernel measured gets its rows, with the
run's own figures, and each one not measured is named, with why."""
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
              for build in builds for call, _ in readme_speed.CALLS
              for n in readme_speed.LENGTHS for peer, _ in readme_speed.PEERS]
    for k, figure in enumerate(ratios):
        figure["values"] = [0.3 + 0.01 * k]
        figure["median"] = figure["values"][0]
    meta = {"processes": 5, "compiler": "g++ 12", "machine": "a CPU",
            "merge_kernel": kernel, "commit": "abc1234"}
    return {"meta": meta, "ratios": ratios}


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
                    mine = [r for r in rows if r.startswith(f"| {name} (")]
                    if build in shown:
                        expected = [f"{f['median']:.2f}" for f in run["ratios"]
                                    if f["contender"].endswith(f"@{build}")]
                        cells = [c.strip() for r in mine
                                 for c in r.strip("|").split("|")[3:]]
                        self.assertEqual(sorted(cells), sorted(expected))
                        self.assertNotIn(f"The {name} kernel", text)
                    else:
                        self.assertEqual(mine, [])
                        self.assertIn(f"The {name} kernel ({needs}) was not "
                                      "measured", " ".join(text.split()))
                self.assertEqual("this CPU lacks AVX-512F" in text,
                                 kernel == "portable")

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
