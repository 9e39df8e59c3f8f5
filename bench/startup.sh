#!/bin/bash
# Start-up beside the SMBIOS decoder: the whole report composed from a recorded desktop whose table
# is a `dmidecode --dump-bin` file, against `dmidecode --from-dump` decoding that same file, and the
# live report against `inxi -Fxz`, each pair run in turns (bench_interleave). Prints each median and
# minimum with the ratio to the pair's first.
#
#   bench/startup.sh [TOOL] [RUNS]     TOOL defaults to build/linux/src/app/brindlewox, RUNS to 300
#
# Needs a C++ compiler, dmidecode, inxi, python3 and ../shared/corpus.
set -eu
cd "$(dirname "$0")/.."
tool="$(realpath "${1:-build/linux/src/app/brindlewox}")"
runs="${2:-300}"
. bench/lib.sh
for need in dmidecode inxi python3 "$tool"; do
    command -v "$need" >/dev/null 2>&1 || { echo "startup.sh: $need not found" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The golden desktop: its machine.json and CPUID dump, its corpus table as a binary dump.
golden=tests/data/golden/desktop
snap="$work/desktop"
mkdir -p "$snap"
cp "$golden/machine.json" "$snap/"
while read -r name path; do
    case "$name" in
        smbios.bin) python3 bench/dump_bin.py "../shared/corpus/$path" "$snap/smbios.bin" ;;
        cpuid.txt) cp "../shared/corpus/$path" "$snap/cpuid.txt" ;;
    esac
done < <(grep -v '^#' "$golden/source.txt")

echo "the recorded report beside dmidecode decoding the same table ($runs runs in turns; goal: at most 0.6x)"
bench_interleave "$work" "$runs" 20 0 "dmidecode --from-dump $snap/smbios.bin" "$tool --snapshot $snap --raw"
echo
bench_interleave "$work" "$((runs / 10 > 10 ? runs / 10 : 10))" 3 0 "inxi -Fxz" "$tool --raw"
