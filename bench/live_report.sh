#!/bin/bash
# The live report beside the static floor and lscpu, as root, as an ordinary user and with
# processor 0 busy, all run in turns (bench_interleave): each median and minimum with its ratio to
# the floor, then the goals' ratios; then the system calls of one run (strace -c: all, and how many
# failed).
#
#   bench/live_report.sh [TOOL...] [-- RUNS]     TOOL defaults to build/linux/src/app/brindlewox
#
# The ordinary user is 65534, who must reach TOOL. Needs lscpu, strace and a C++ compiler with
# static libraries.
set -eu
cd "$(dirname "$0")/.."
. bench/lib.sh
bench_setup 200 "$@"
floor="$(bench_floor "$work")"

commands=("$floor" lscpu "nobody:lscpu")
for t in "${tools[@]}"; do commands+=("$t --raw" "nobody:$t --raw" "busy:$t --raw"); done
echo "median and minimum, and their ratios to the floor ($runs runs in turns)"
bench_interleave "$work" "$runs" 10 0 "${commands[@]}"
echo
echo "goals: at most 4x the floor and 0.5x lscpu, as root and as an ordinary user; busy at most 1.5x idle"
for i in "${!tools[@]}"; do
    root=$((3 + 3 * i)) nobody=$((4 + 3 * i)) busy=$((5 + 3 * i))
    bench_ratio "$work" "$root" 0 "${tools[$i]} --raw beside the floor"
    bench_ratio "$work" "$nobody" 0 "the same as an ordinary user beside the floor"
    bench_ratio "$work" "$root" 1 "${tools[$i]} --raw beside lscpu"
    bench_ratio "$work" "$nobody" 2 "the same as an ordinary user beside lscpu as one"
    bench_ratio "$work" "$busy" "$root" "with processor 0 busy beside idle"
done
for t in "${tools[@]}"; do
    strace -f -c -o "$work/strace.txt" "$t" --raw >/dev/null 2>&1 || true
    echo "$(awk '/total/ { print $4 " system calls, " ($5 ~ /^[0-9]+$/ ? $5 : 0) " failed" }' "$work/strace.txt"): $t --raw"
done
