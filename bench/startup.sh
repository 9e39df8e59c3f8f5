#!/bin/bash
# Start-up beside the SMBIOS decoder: the whole report composed from a recorded desktop whose table
# is a `dmidecode --dump-bin` file, against `dmidecode --from-dump` decoding that same file, and the
# live report against `inxi -Fxz`. Prints hyperfine's medians.
#
#   bench/startup.sh [TOOL] [RUNS]     TOOL defaults to build/linux/src/app/brindlewox, RUNS to 300
#
# Needs hyperfine, dmidecode, inxi, python3 and ../shared/corpus.
set -eu
cd "$(dirname "$0")/.."
tool="$(realpath "${1:-build/linux/src/app/brindlewox}")"
runs="${2:-300}"
for need in hyperfine dmidecode inxi python3 "$tool"; do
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

hyperfine --style basic --shell=none --ignore-failure --warmup 20 --runs "$runs" \
    --export-json "$work/times.json" \
    "$tool --snapshot $snap --raw" "dmidecode --from-dump $snap/smbios.bin" >/dev/null
hyperfine --style basic --shell=none --ignore-failure --warmup 3 --runs "$((runs / 10 > 10 ? runs / 10 : 10))" \
    --export-json "$work/live.json" "$tool --raw" "inxi -Fxz" >/dev/null
python3 - "$work/times.json" "$work/live.json" <<'PY'
import json, statistics, sys
for path in sys.argv[1:]:
    for r in json.load(open(path))["results"]:
        print("%9.2f ms  %s" % (statistics.median(r["times"]) * 1e3, r["command"]))
PY
