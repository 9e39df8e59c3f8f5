#!/bin/bash
# `--cpu` and `--cpu=0` on the live machine beside `lscpu` and the static floor, as root and as an
# ordinary user, all run in turns (bench_interleave): each median and minimum with its ratio to
# lscpu, then the goals' ratios; then the system calls of one `--cpu` (strace -c).
#
#   bench/cpu_listing.sh [TOOL...] [-- RUNS]     TOOL defaults to build/linux/src/app/brindlewox
#
# Several tools (a build of an older commit beside this one) are measured side by side. The
# ordinary user is 65534, who must reach TOOL. Needs lscpu, strace and a C++ compiler with static
# libraries.
set -eu
cd "$(dirname "$0")/.."
. bench/lib.sh
bench_setup 60 "$@"
floor="$(bench_floor "$work")"

commands=(lscpu "$floor" "nobody:lscpu")
for t in "${tools[@]}"; do commands+=("$t --cpu --raw" "$t --cpu=0 --raw" "nobody:$t --cpu --raw"); done
echo "median and minimum, and their ratios to lscpu ($runs runs in turns)"
bench_interleave "$work" "$runs" 5 0 "${commands[@]}"
echo
echo "goals: --cpu=0 at most 2x the floor; --cpu as an ordinary user at most 1.5x lscpu"
for i in "${!tools[@]}"; do
    all=$((3 + 3 * i)) one=$((4 + 3 * i)) nobody=$((5 + 3 * i))
    bench_ratio "$work" "$one" 1 "${tools[$i]} --cpu=0 --raw beside the floor"
    bench_ratio "$work" "$nobody" 2 "${tools[$i]} --cpu --raw as an ordinary user beside lscpu as one"
    bench_ratio "$work" "$all" 0 "${tools[$i]} --cpu --raw beside lscpu"
done
for t in "${tools[@]}"; do
    echo
    echo "system calls of $t --cpu:"
    strace -f -c -o "$work/strace.txt" "$t" --cpu --raw >/dev/null
    awk 'NR <= 2 || /affinity|sched_yield|openat|read$|total/' "$work/strace.txt"
done
