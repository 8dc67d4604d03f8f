"""What a benchmark run needs, and the facts of the machine and the tree
it records, each read without failing ("unknown" where it cannot be)."""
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


def git(*arguments):
    """Git's output in the source tree, or None where it fails."""
    try:
        return subprocess.run(["git", "-C", str(ROOT), *arguments], text=True,
                              stdout=subprocess.PIPE, check=True,
                              stderr=subprocess.DEVNULL).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None


def cpu_times():
    """Per CPU number: (busy, total) jiffies since boot, from /proc/stat;
    empty without a mounted /proc."""
    times = {}
    stat = pathlib.Path("/proc/stat")
    for line in stat.read_text().splitlines() if stat.exists() else []:
        name, *fields = line.split()
        if name.startswith("cpu") and name != "cpu":
            values = [int(v) for v in fields[:8]]
            idle = values[3] + values[4]  # idle and iowait
            times[int(name[3:])] = (sum(values) - idle, sum(values))
    return times


def git_checkout():
    top = git("rev-parse", "--show-toplevel")
    return top is not None and pathlib.Path(top).resolve() == ROOT


def tree_state():
    """HEAD, the last commit that changed the measured code, and the
    measured files that differ from HEAD; "unknown" outside a checkout."""
    if not git_checkout():
        return {"commit": "unknown", "source_commit": "unknown",
                "changed": []}
    changed = [line[3:] for line in git(
        "status", "--porcelain", "--untracked-files=all", "--",
        *MEASURED).splitlines()]
    dirty = "-dirty" if changed else ""
    return {"commit": git("rev-parse", "--short", "HEAD") + dirty,
            "source_commit": git("log", "-1", "--format=%h", "--",
                                 *MEASURED) + dirty, "changed": changed}


def preset_compiler(preset):
    """The C++ compiler a configure preset names, itself or in a preset it
    inherits directly, as the bench presets do."""
    presets = json.loads((ROOT / "CMakePresets.json").read_text())
    by_name = {p["name"]: p for p in presets["configurePresets"]}
    for name in [preset, *by_name.get(preset, {}).get("inherits", [])]:
        variables = by_name.get(name, {}).get("cacheVariables", {})
        if variables.get("CMAKE_CXX_COMPILER"):
            return variables["CMAKE_CXX_COMPILER"]
    return "c++"


def missing(args, parts, publishing, state, readme):
    """What this run (and a published run) needs and cannot find, every one
    named with the Debian packages that bring them; or None."""
    compiler = preset_compiler(args.preset)
    builds = "builds" in parts
    why_git = " and ".join(
        ([f"--against {args.against} reads it"] if args.against else []) +
        (["a published run records its commit"] if publishing else []))
    tools = [  # (needed, program, package, why)
        (True, "cmake", "cmake", "builds the runner"),
        (True, "ninja", "ninja-build", "the presets' build tool"),
        (True, compiler, "clang" if "clang" in compiler else "g++",
         f"the compiler of the {args.preset} preset"),
        ("random" in parts, "gnuplot", "gnuplot-nox", "draws the plot"),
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
    lacking += [(None, what) for found, what in refusals if found]
    if not lacking:
        return None
    packages = {package for package, _ in lacking if package}
    return ("bench.py: this run cannot start; nothing was built:\n" +
            "\n".join(f"  {what}" for _, what in lacking) +
            (f"\nOn Debian:\n  {install_command(packages)}"
             if packages else ""))


def install_command(packages):
    """The command that installs `packages` on a bare Debian, as this user
    pastes it: sudo unless root."""
    sudo = "" if os.geteuid() == 0 else "sudo "
    return (f"{sudo}apt-get update && {sudo}apt-get install -y "
            f"--no-install-recommends {' '.join(sorted(packages))}")


def machine():
    """The CPU's model and count."""
    cpuinfo = pathlib.Path("/proc/cpuinfo")
    found = cpuinfo.exists() and re.search(r"^model name\s*:\s*(.*)$",
                                           cpuinfo.read_text(), re.M)
    model = found.group(1).strip() if found else "unknown CPU"
    return f"{model}, {os.cpu_count() or 'unknown'} CPUs"


def system():
    """The distribution, the C library and the kernel."""
    try:
        name = platform.freedesktop_os_release()["PRETTY_NAME"]
    except (OSError, KeyError):
        name = "unknown system"
    libc = " ".join(platform.libc_ver()) or "unknown libc"
    return f"{name}, {libc}, Linux {platform.release()}"
