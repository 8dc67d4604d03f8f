"""What a benchmark run needs, and the facts about the machine and the
tree that it records, each read without failing ("unknown" where it
cannot be)."""
import json
import os
import pathlib
import platform
import re
import shutil
import subprocess

import readme_speed

ROOT = pathlib.Path(__file__).resolve().parent.parent
# What a run measures, besides the toolchain: a published run comes from a
# tree where none of these differs from HEAD.
MEASURED = ("src", "bench", "tests/support", "CMakeLists.txt",
            "CMakePresets.json", "debian/rules")


def quiet_run(*command):
    """The output of a command, or None where it fails or is missing."""
    try:
        return subprocess.run(command, text=True, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None


def cpu_times():
    """Per CPU number: (busy, total) jiffies since boot, from /proc/stat;
    empty without a mounted /proc."""
    times = {}
    text = pathlib.Path("/proc/stat")
    for line in text.read_text().splitlines() if text.exists() else []:
        name, *fields = line.split()
        if name.startswith("cpu") and name != "cpu":
            values = [int(v) for v in fields[:8]]
            idle = values[3] + values[4]  # idle and iowait
            times[int(name[3:])] = (sum(values) - idle, sum(values))
    return times


def git(*arguments):
    output = quiet_run("git", "-C", str(ROOT), *arguments)
    return None if output is None else output.strip()


def git_checkout():
    top = git("rev-parse", "--show-toplevel")
    return top is not None and pathlib.Path(top).resolve() == ROOT


def tree_state():
    """HEAD, the last commit that changed the measured code, and the
    measured files that differ from HEAD; "unknown" outside a checkout."""
    if not git_checkout():
        return {"commit": "unknown", "source_commit": "unknown",
                "changed": []}
    changed = quiet_run("git", "-C", str(ROOT), "status", "--porcelain",
                        "--untracked-files=all", "--", *MEASURED)
    changed = [line[3:] for line in (changed or "").splitlines()]
    dirty = "-dirty" if changed else ""
    return {"commit": git("rev-parse", "--short", "HEAD") + dirty,
            "source_commit": git("log", "-1", "--format=%h", "--",
                                 *MEASURED) + dirty, "changed": changed}


def preset_compiler(preset):
    """The C++ compiler a configure preset names, through what it
    inherits (the first parent first, as CMake reads them)."""
    presets = json.loads((ROOT / "CMakePresets.json").read_text())
    by_name = {p["name"]: p for p in presets["configurePresets"]}
    pending = [preset]
    while pending:
        current = by_name.get(pending.pop(0), {})
        compiler = current.get("cacheVariables", {}).get("CMAKE_CXX_COMPILER")
        if compiler:
            return compiler
        parents = current.get("inherits", [])
        pending[:0] = [parents] if isinstance(parents, str) else parents
    return None


def missing(args, parts, publishing, state, readme):
    """(Debian package or None, what is missing) for each thing this run
    needs and cannot find, a published run's needs included."""
    compiler = preset_compiler(args.preset) or "c++"
    builds = "builds" in parts
    why_git = " and ".join(
        ([f"--against {args.against} reads it"] if args.against else []) +
        (["a published run records its commit"] if publishing else []))
    tools = [  # (needed, program, package, why)
        (True, "cmake", "cmake", "builds the runner"),
        (True, "ninja", "ninja-build", "the presets' build tool"),
        (True, compiler, "clang" if "clang" in compiler else "g++",
         f"the compiler of the {args.preset} preset"),
        ("random" in parts and "shapes" in parts, "gnuplot", "gnuplot-nox",
         "draws the plot"),
        (builds, "make", "make", "reads debian/rules' flags"),
        (builds, "dpkg-buildflags", "dpkg-dev", "the packaged build's flags"),
        (bool(why_git), "git", "git", why_git)]
    lacking = [(package, f"{program} ({why})")
               for needed, program, package, why in tools
               if needed and shutil.which(program) is None]
    if not any(pathlib.Path(folder, "boost/sort/pdqsort/pdqsort.hpp").exists()
               for folder in ("/usr/include", "/usr/local/include")):
        lacking.append(("libboost-dev", "boost's sort headers (the runner "
                        "times pdqsort and spinsort)"))
    refusals = [
        (why_git and shutil.which("git") and not git_checkout(),
         f"a git checkout: {ROOT} is not one ({why_git})"),
        (not cpu_times(), "/proc/stat (a mounted /proc), which says which "
         "CPUs are quiet"),
        (publishing and readme_speed.markers_missing(readme),
         readme_speed.markers_missing(readme)),
        (publishing and args.quick, "a --quick run is not one to publish: "
         "give --out elsewhere, or leave --quick out"),
        (publishing and state["changed"], "the published figures come from "
         "a committed tree, and these differ from HEAD: " +
         ", ".join(state["changed"]) + " (commit them, or give --out "
         "elsewhere)")]
    return lacking + [(None, what) for found, what in refusals if found]


def machine():
    """The CPU's model and count."""
    cpuinfo = pathlib.Path("/proc/cpuinfo")
    found = cpuinfo.exists() and re.search(r"^model name\s*:\s*(.*)$",
                                           cpuinfo.read_text(), re.M)
    model = found.group(1).strip() if found else "unknown CPU"
    return f"{model}, {os.cpu_count() or 'unknown'} CPUs"


def system():
    release = pathlib.Path("/etc/os-release")
    found = release.exists() and re.search(
        r'^PRETTY_NAME="?([^"\n]*)', release.read_text(), re.M)
    name = found.group(1) if found else "unknown system"
    libc = " ".join(platform.libc_ver()) or "unknown libc"
    return f"{name}, {libc}, Linux {platform.release()}"
