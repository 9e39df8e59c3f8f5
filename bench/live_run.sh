#!/bin/bash
# The console tool's live run on this machine, end to end, beside `inxi -Fxz` and `dmidecode` run the
# same way in the same session: hyperfine's median wall time and mean user and system time, and each program's peak
# resident memory from /usr/bin/time -v (the largest of several runs).
#
#   bench/live_run.sh [TOOL] [RUNS]     TOOL defaults to build/linux/src/app/brindlewox, RUNS to 30
#
# Needs hyperfine, inxi, dmidecode and GNU time (apt-get install hyperfine inxi dmidecode time).
# dmidecode exits with 1 on a machine without DMI tables (a virtual machine may have none); its
# time is still the time it takes to find that out, so failures are ignored for all three.
set -eu
cd "$(dirname "$0")/.."
tool="${1:-build/linux/src/app/brindlewox}"
runs="${2:-30}"
for need in hyperfine inxi dmidecode /usr/bin/time "$tool"; do
    command -v "$need" >/dev/null 2>&1 || { echo "live_run.sh: $need not found" >&2; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

commands=("$tool --raw" "inxi -Fxz" "dmidecode")
hyperfine --style basic --shell=none --ignore-failure --warmup 3 --runs "$runs" \
    --export-json "$out/times.json" "${commands[@]}" >/dev/null

peak_kb() {
    local best=0 kb
    for _ in 1 2 3 4 5; do
        kb="$(/usr/bin/time -v $1 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')"
        [ "${kb:-0}" -gt "$best" ] && best="$kb"
    done
    echo "$best"
}

printf '%-36s %10s %10s %10s %13s\n' "command ($runs runs)" "median ms" "user ms" "system ms" "peak RSS KiB"
i=0
for c in "${commands[@]}"; do
    read -r median user system < <(python3 - "$out/times.json" "$i" <<'PY'
import json, statistics, sys
r = json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
# hyperfine reports user and system time as means per run.
mean = lambda v: statistics.mean(v) if isinstance(v, list) else v
print("%.2f %.2f %.2f" % (statistics.median(r["times"]) * 1e3, mean(r["user"]) * 1e3, mean(r["system"]) * 1e3))
PY
)
    printf '%-36s %10s %10s %10s %13s\n' "$c" "$median" "$user" "$system" "$(peak_kb "$c")"
    i=$((i + 1))
done
