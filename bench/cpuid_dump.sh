#!/bin/bash
# What a large CPUID dump costs: `--smbios-list` (which never asks the processor) and the report
# over the golden desktop, each with a dump of one processor beside the same with a dump of 1,000
# (its machine.json counting them), all run in turns (bench_interleave); prints each median and
# minimum, each pair's ratio, and what the 1,000 processors add.
#
#   bench/cpuid_dump.sh [TOOL...] [-- RUNS]     TOOL defaults to build/linux/src/app/brindlewox
#
# Needs a C++ compiler, python3 and ../shared/corpus.
set -eu
cd "$(dirname "$0")/.."
. bench/lib.sh
bench_setup 100 "$@"

golden=tests/data/golden/desktop
table="$(awk '$1 == "smbios.bin" { print $2 }' "$golden/source.txt")"
cpuid="$(awk '$1 == "cpuid.txt" { print $2 }' "$golden/source.txt")"
for n in 1 1000; do
    mkdir -p "$work/p$n"
    cp "../shared/corpus/$table" "$work/p$n/smbios.bin"
    # Processor 0's section of the corpus dump, n times under its own heading; the count to match.
    python3 - "../shared/corpus/$cpuid" "$n" "$work/p$n/cpuid.txt" "$golden/machine.json" "$work/p$n/machine.json" <<'PY'
import json, re, sys
source, n, out, machine_in, machine_out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
lines = open(source).read().splitlines()
body, section = [], -1
for line in lines:
    if re.search(r"CPU #\d", line):
        section += 1
        if section > 0:
            break
        continue
    body.append(line)
with open(out, "w") as f:
    for p in range(n):
        f.write("------[ CPUID Registers / Logical CPU #%d ]------\n" % p)
        f.write("\n".join(body) + "\n")
machine = json.load(open(machine_in))
machine["processors"]["count"] = n
json.dump(machine, open(machine_out, "w"), indent=2)
PY
done

commands=()
for t in "${tools[@]}"; do
    commands+=("$t --snapshot $work/p1 --smbios-list --raw" "$t --snapshot $work/p1000 --smbios-list --raw")
    # The report reads the dump: what 1,000 processors cost where it is parsed.
    commands+=("$t --snapshot $work/p1 --raw" "$t --snapshot $work/p1000 --raw")
done
echo "cpuid.txt of 1 and of 1,000 processors ($(stat -c %s "$work/p1000/cpuid.txt") bytes); median, minimum and ratio to the first ($runs runs in turns; goal: 1,000 add under 1 ms)"
bench_interleave "$work" "$runs" 10 0 "${commands[@]}"
bench_pairs "$work"
