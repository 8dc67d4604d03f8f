#!/usr/bin/env bash
# The speed of the Debian package's build of libtris against the project's
# Release build, and what the hardening flags cost on their own: four
# shared libraries, loaded side by side into one process by build_ratio,
# pinned to the quietest CPU this process may use, each library's time
# divided by the Release library's round by round; the process is run
# several times, with environments of different sizes, and the median over
# the processes of each per-process median is printed, with the range.
#
#   release      CMAKE_BUILD_TYPE=Release (-O3), no hardening
#   packaged     the flags debian/rules gives (dpkg-buildflags)
#   unhardened   the same without hardening (hardening=-all,+pie, no
#                -fstack-clash-protection): packaged / unhardened is the
#                hardening's cost
#   packaged-Ox  the packaged flags at the other of -O2 and -O3
#
# With --against REV it compares two Release builds instead: `before`, the
# module as it was at the git revision REV, against `release`, the working
# tree; a change to the module is measured so, never by its ratios to the
# peers on another day.
#
# Needs g++, cmake, dpkg-dev (not with --against), git and python3.
# Usage: bench/build_ratio.sh [--against REV] [processes, default 5]
#                             [rounds, default 31]
set -euo pipefail
cd "$(dirname "$0")/.."
against=""
if [[ ${1:-} == --against ]]; then
  against="${2:?--against needs a git revision}"
  shift 2
fi
processes="${1:-5}"
rounds="${2:-31}"
out=build/build-ratio
mkdir -p "$out"

# build NAME SOURCE CMAKE_BUILD_TYPE "CXXFLAGS|LDFLAGS"
build() {
  local dir="$out/$1"
  # Afresh: a library of another version left there would be loaded too.
  rm -rf "$dir"
  cmake -S "$2" -B "$dir" -DCMAKE_BUILD_TYPE="$3" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_TESTING=OFF -DTRIS_INSTALL=OFF "-DCMAKE_CXX_FLAGS=${4%|*}" \
    "-DCMAKE_SHARED_LINKER_FLAGS=${4#*|}" >/dev/null
  cmake --build "$dir" --target tris >/dev/null
  echo "$1: $2 CMAKE_BUILD_TYPE=$3 CXXFLAGS=${4%|*} LDFLAGS=${4#*|}" >&2
}

# The flags debian/rules hands to the build, as dpkg-buildflags gives them
# under its exported settings; debhelper folds CPPFLAGS into the compile
# flags.
rules_flags() {
  make -s --no-print-directory -f debian/rules \
    --eval 'tris-flags:; @echo "$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)|$$(dpkg-buildflags --get LDFLAGS)"' \
    tris-flags "$@"
}

if [[ -n $against ]]; then
  # The revision's files as git holds them, in a folder of their own.
  source="$out/source-before"
  rm -rf "$source"
  mkdir -p "$source"
  git archive "$against" | tar -x -C "$source"
  build before "$source" Release "|"
  build release . Release "|"
  names=(before release)
else
  packaged="$(rules_flags)"
  unhardened="$(rules_flags DEB_BUILD_MAINT_OPTIONS=hardening=-all,+pie |
    sed 's/ -fstack-clash-protection//')"
  case "$packaged" in
  *-O3*) other_level=-O2 ;;
  *) other_level=-O3 ;;
  esac
  other="$(sed -E "s/-O[0-9s]/${other_level}/g" <<<"$packaged")"
  build release . Release "|"
  build packaged . None "$packaged"
  build unhardened . None "$unhardened"
  build "packaged${other_level}" . None "$other"
  names=(release packaged unhardened "packaged${other_level}")
fi
g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic bench/build_ratio.cpp -ldl \
  -o "$out/build_ratio"
libs=()
for name in "${names[@]}"; do
  libs+=("$(ls -1 "$out/$name"/libtris.so.*.*.*)")
done

# The quietest CPU of those this process may use, over one second.
allowed="$(python3 -c 'import os; print(" ".join(map(str, sorted(os.sched_getaffinity(0)))))')"
busy() { awk '/^cpu[0-9]/ { print substr($1, 4), $2 + $3 + $4 + $7 + $8 }' /proc/stat; }
before="$(busy)"
sleep 1
after="$(busy)"
cpu="$(join <(sort <<<"$before") <(sort <<<"$after") |
  awk -v allowed=" $allowed " 'index(allowed, " " $1 " ") { print $3 - $2, $1 }' |
  sort -n | head -n 1 | cut -d' ' -f2)"
echo "pinned to CPU $cpu (of $allowed)" >&2

rm -f "$out"/process-*.txt
for ((p = 0; p < processes; p++)); do
  padding="$(head -c $((p * 1237)) /dev/zero | tr '\0' x)"
  echo "process $((p + 1)) of $processes" >&2
  env -i PATH="$PATH" TRIS_PADDING="$padding" taskset -c "$cpu" \
    "$out/build_ratio" "$rounds" "${libs[@]}" >"$out/process-$p.txt"
done

python3 - "$out" "${names[@]}" <<'EOF'
import collections, glob, statistics, sys
out, names = sys.argv[1], sys.argv[2:]
ratios = collections.defaultdict(list)
reference = collections.defaultdict(list)
for path in sorted(glob.glob(f"{out}/process-*.txt")):
    for line in open(path):
        series, index, ratio, ns = line.split()
        ratios[(series, int(index))].append(float(ratio))
        reference[series].append(float(ns))
count = len(glob.glob(f"{out}/process-*.txt"))
print(f"medians over {count} processes (range); time of {names[0]} per sample")
for series in dict.fromkeys(s for s, _ in ratios):
    print(f"{series:<28}{names[0]} {statistics.median(reference[series]) / 1e6:8.3f} ms")
    for index in range(1, len(names)):
        values = ratios[(series, index)]
        print(f"  {names[index]:<14}/ {names[0]:<9}{statistics.median(values):7.3f}"
              f"  ({min(values):.3f} to {max(values):.3f})")
    if "unhardened" in names:
        h = [statistics.median(ratios[(series, 1)]), statistics.median(ratios[(series, 2)])]
        print(f"  {'packaged':<14}/ {'unhardened':<9}{h[0] / h[1]:7.3f}  (hardening alone)")
EOF
