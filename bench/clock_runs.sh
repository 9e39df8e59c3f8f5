#!/bin/bash
# The printed clock over fresh runs against the figure the kernel states, as root and as an ordinary
# user: the expected line (the kernel's figure as the report takes and normalises it), then how
# many runs printed which figure in the report, and which raw figure `--cpu=0` listed.
#
#   bench/clock_runs.sh [TOOL] [RUNS]     TOOL defaults to build/linux/src/app/brindlewox, RUNS to 50
#
# The ordinary user is 65534, who must reach TOOL. Needs python3 and setpriv.
set -eu
cd "$(dirname "$0")/.."
tool="$(realpath "${1:-build/linux/src/app/brindlewox}")"
runs="${2:-50}"
expected="$(python3 - <<'PY'
import glob, math, re
cpu = "/sys/devices/system/cpu/"
online = open(cpu + "online").read().strip()
first = re.match(r"\d+", online).group(0)
def text(path):
    try:
        return open(path).read().strip()
    except OSError:
        return None
def normalise(v):
    snap = [0, 17, 20, 33, 50, 60, 66, 67, 80, 83, 90, 100]
    r = v % 100
    i = 1
    while i + 1 < len(snap) and not r < snap[i]:
        i += 1
    lower, upper = snap[i - 1], snap[i]
    return v - (r - lower) if r - lower < upper - r else v + (upper - r)
base = text(cpu + "cpu%s/cpufreq/base_frequency" % first)
nominal = text(cpu + "cpu%s/acpi_cppc/nominal_freq" % first)
block = open("/proc/cpuinfo").read().split("\n\n")[0]
fields = dict((k.strip(), v.strip()) for k, _, v in (l.partition(":") for l in block.splitlines()))
flags = fields.get("flags", "").split()
if base:
    print("%d MHz (base_frequency %s kHz)" % (int(base) // 1000 + (int(base) % 1000 >= 500), base))
elif nominal:
    print("%d MHz (acpi_cppc nominal_freq %s MHz)" % (normalise(int(nominal)), nominal))
elif text(cpu + "cpu%s/cpufreq/scaling_driver" % first) is None and all(f in flags for f in ("constant_tsc", "nonstop_tsc", "tsc_known_freq")) and "aperfmperf" not in flags:
    print("%d MHz (cpu MHz %s, the counter's known rate)" % (normalise(int(float(fields["cpu MHz"]))), fields["cpu MHz"]))
else:
    print("none stated: measured")
PY
)"
echo "the kernel states: $expected"
as() {
    if [ "$1" = root ]; then shift; "$@"; else shift; setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; fi
}
for who in root nobody; do
    for _ in $(seq "$runs"); do
        as "$who" "$tool" --raw | tr -d '\r' | grep -o ' at [0-9]* MHz\| at [0-9.]* GHz' | head -1
    done | sort | uniq -c | sed "s/^/$who, report:/"
    for _ in $(seq "$runs"); do
        as "$who" "$tool" --cpu=0 --raw | tr -d '\r' | grep -o 'raw [0-9]* MHz' | head -1
    done | sort | uniq -c | sed "s/^/$who, --cpu=0:/"
done
