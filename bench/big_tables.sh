#!/bin/bash
# A recorded machine whose table holds a million slot structures (15 MB, bench/big_table.py, with the
# golden desktop's machine.json and CPUID dump): the structure listing to a terminal (the UTF-8
# conversion) beside the same listing with --raw, run in turns (bench_interleave), with the ratio;
# then the peak resident memory of every mode (GNU time) over that table less the same over an
# empty one (no slot), divided by the table's size: the memory the table's size costs.
#
#   bench/big_tables.sh [TOOL...] [-- RUNS [STRUCTURES]]     TOOL defaults to build/linux/src/app/brindlewox
#
# Needs a C++ compiler, python3, GNU time (/usr/bin/time) and ../shared/corpus.
set -eu
cd "$(dirname "$0")/.."
. bench/lib.sh
runs=10
structures=1000000
tools=()
while [ $# -gt 0 ]; do
    case "$1" in
        --) runs="$2"; structures="${3:-$structures}"; shift $(($# >= 3 ? 3 : 2)) ;;
        *) tools+=("$1"); shift ;;
    esac
done
mapfile -t tools < <(bench_tools "${tools[@]}")
[ -x /usr/bin/time ] || { echo "big_tables.sh: GNU time (/usr/bin/time) not found" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpuid="$(awk '$1 == "cpuid.txt" { print $2 }' tests/data/golden/desktop/source.txt)"
snap="$work/slots" empty="$work/empty"
for made in "$snap $structures" "$empty 0"; do
    set -- $made
    python3 bench/big_table.py "$2" "$1"
    cp tests/data/golden/desktop/machine.json "$1/"
    cp "../shared/corpus/$cpuid" "$1/cpuid.txt"
done
table_kib=$(( ($(stat -c %s "$snap/smbios.bin") - $(stat -c %s "$empty/smbios.bin")) / 1024 ))

commands=()
for t in "${tools[@]}"; do commands+=("$t --snapshot $snap --smbios-list --raw" "$t --snapshot $snap --smbios-list"); done
echo "$structures slot structures, table $table_kib KiB; median, minimum and ratio to the first listing ($runs runs in turns; goal: the terminal listing within 1.2x of --raw)"
bench_interleave "$work" "$runs" 2 0 "${commands[@]}"
bench_pairs "$work"

# The largest of three runs' peak resident memory, in KiB.
peak() {
    local best=0 kib
    for _ in 1 2 3; do
        kib="$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)"
        [ "$kib" -gt "$best" ] && best="$kib"
    done
    echo "$best"
}

echo
echo "peak resident memory over the table less over an empty one, and that beside the table (goal: at most 3x)"
for t in "${tools[@]}"; do
    for mode in "--raw" "" "--smbios-list --raw" "--smbios-list" "--cpu --raw" "--json"; do
        full="$(peak "$t" --snapshot "$snap" $mode)"
        base="$(peak "$t" --snapshot "$empty" $mode)"
        printf '%9s KiB - %7s KiB %5.2fx  %s --snapshot DIR %s\n' "$full" "$base" \
            "$(awk -v a="$full" -v b="$base" -v t="$table_kib" 'BEGIN { print (a - b) / t }')" "$t" "${mode:-(report to a terminal)}"
    done
done
