#!/bin/bash
# `--cpu` and `--cpu=0` on the live machine beside `lscpu` and the static floor, in one hyperfine
# run, with each median's ratio to lscpu; then the system calls of one `--cpu` (strace -c).
#
#   bench/cpu_listing.sh [TOOL...] [-- RUNS]     TOOL defaults to build/linux/src/app/brindlewox
#
# Several tools (a build of an older commit beside this one) are measured side by side.
# Needs hyperfine, lscpu, strace and a C++ compiler with static libraries.
set -eu
cd "$(dirname "$0")/.."
. bench/lib.sh
bench_setup 40 "$@"
floor="$(bench_floor "$work")"

commands=(lscpu "$floor")
for t in "${tools[@]}"; do commands+=("$t --cpu --raw" "$t --cpu=0 --raw"); done
echo "median, and its ratio to lscpu ($runs runs; goals: --cpu within 2x of lscpu, --cpu=0 within 10 ms)"
bench_run "$work/times.json" "$runs" 5 0 "${commands[@]}"
for t in "${tools[@]}"; do
    echo
    echo "system calls of $t --cpu:"
    strace -f -c -o "$work/strace.txt" "$t" --cpu --raw >/dev/null
    awk 'NR <= 2 || /affinity|sched_yield|openat|read$|total/' "$work/strace.txt"
done
