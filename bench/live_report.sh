#!/bin/bash
# The live report beside the static floor, in one hyperfine run, with each median's ratio to the
# floor; then the system calls of one run (strace -c: all, and how many failed).
#
#   bench/live_report.sh [TOOL...] [-- RUNS]     TOOL defaults to build/linux/src/app/brindlewox
#
# Needs hyperfine, strace and a C++ compiler with static libraries.
set -eu
cd "$(dirname "$0")/.."
. bench/lib.sh
bench_setup 200 "$@"
floor="$(bench_floor "$work")"

commands=("$floor")
for t in "${tools[@]}"; do commands+=("$t --raw"); done
echo "median, and its ratio to the floor ($runs runs; goal: the live report within 1.5x of the floor)"
bench_run "$work/times.json" "$runs" 20 0 "${commands[@]}"
for t in "${tools[@]}"; do
    strace -f -c -o "$work/strace.txt" "$t" --raw >/dev/null 2>&1 || true
    echo "$(awk '/total/ { print $4 " system calls, " ($5 ~ /^[0-9]+$/ ? $5 : 0) " failed" }' "$work/strace.txt"): $t --raw"
done
