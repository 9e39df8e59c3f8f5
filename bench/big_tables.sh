#!/bin/bash
# A recorded machine whose table holds a million slot structures (15 MB, bench/big_table.py, with the
# golden desktop's machine.json and CPUID dump): the structure listing to a terminal (the UTF-8
# conversion) beside the same listing with --raw, in one hyperfine run, with the ratio; then the
# peak resident memory of every mode (GNU time) beside the table's size.
#
#   bench/big_tables.sh [TOOL...] [-- RUNS [STRUCTURES]]     TOOL defaults to build/linux/src/app/brindlewox
#
# Needs hyperfine, python3, GNU time (/usr/bin/time) and ../shared/corpus.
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

snap="$work/slots"
python3 bench/big_table.py "$structures" "$snap"
cp tests/data/golden/desktop/machine.json "$snap/"
cpuid="$(awk '$1 == "cpuid.txt" { print $2 }' tests/data/golden/desktop/source.txt)"
cp "../shared/corpus/$cpuid" "$snap/cpuid.txt"
table_kib=$(( $(stat -c %s "$snap/smbios.bin") / 1024 ))

commands=()
for t in "${tools[@]}"; do commands+=("$t --snapshot $snap --smbios-list --raw" "$t --snapshot $snap --smbios-list"); done
echo "$structures slot structures, table $table_kib KiB; median and ratio to the first listing ($runs runs; goal: the terminal listing within 1.2x of --raw)"
bench_run "$work/times.json" "$runs" 2 0 "${commands[@]}"
bench_pairs "$work/times.json"

echo
echo "peak resident memory (the largest of three runs) and its ratio to the table (goal: at most 3x)"
for t in "${tools[@]}"; do
    for mode in "--raw" "" "--smbios-list --raw" "--smbios-list" "--cpu --raw" "--json"; do
        best=0
        for _ in 1 2 3; do
            kib="$(/usr/bin/time -f %M "$t" --snapshot "$snap" $mode 2>&1 >/dev/null | tail -1)"
            [ "$kib" -gt "$best" ] && best="$kib"
        done
        printf '%9s KiB %5.1fx  %s --snapshot DIR %s\n' "$best" "$(awk -v a="$best" -v b="$table_kib" 'BEGIN { print a / b }')" "$t" "${mode:-(report to a terminal)}"
    done
done
