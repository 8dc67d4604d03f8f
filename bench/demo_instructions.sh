#!/usr/bin/env bash
# Counts the instructions of a whole tri-demo process against a plain C
# program that prints the same listing (bench/minimal_listing.c), with
# valgrind's callgrind, and checks that tri-demo does not load the C++
# runtime library. Counts are exact and repeatable, unlike timings.
# Needs valgrind (Debian: apt-get install valgrind) and the benchmark build
# (cmake --workflow --preset bench).
# Usage: bench/demo_instructions.sh [build directory, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
if ! command -v valgrind >/dev/null; then
  echo "bench/demo_instructions.sh needs valgrind (Debian: apt-get install valgrind)" >&2
  exit 1
fi
for program in "$build/tri-demo" "$build/bench/minimal_listing"; do
  if [[ ! -x $program ]]; then
    echo "bench/demo_instructions.sh: no $program; build it with: cmake --workflow --preset bench" >&2
    exit 1
  fi
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

count() {
  valgrind --tool=callgrind --callgrind-out-file="$scratch/out" "$1" \
    >/dev/null 2>"$scratch/log"
  grep -m1 -o 'Collected : [0-9]*' "$scratch/log" | grep -o '[0-9]*$'
}

if ldd "$build/tri-demo" | grep -q 'libstdc++'; then
  echo "tri-demo needs the C++ runtime library:" >&2
  ldd "$build/tri-demo" >&2
  exit 1
fi

demo=$(count "$build/tri-demo")
floor=$(count "$build/bench/minimal_listing")
echo "tri-demo:        $demo instructions"
echo "minimal_listing: $floor instructions"
awk -v d="$demo" -v f="$floor" \
  'BEGIN { printf "ratio:           %.4f (%+.2f%%)\n", d / f, (d / f - 1) * 100 }'
echo "libraries loaded by tri-demo:"
ldd "$build/tri-demo" | sed 's/ (0x.*//; s/^/  /'
