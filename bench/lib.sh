# Shared by the bench/ scripts: the static floor program and the commands run in turns, printed
# with ratios.
# Sourced, not run. The figures are for reading; nothing here fails on a slow result.

# Builds a static `int main(){}` with the release build's flags into $1/floor and prints its path.
bench_floor() {
    local dir="$1"
    echo 'int main() {}' > "$dir/floor.cpp"
    c++ -O3 -DNDEBUG -ffunction-sections -fdata-sections -Wl,--gc-sections -s -static \
        -o "$dir/floor" "$dir/floor.cpp"
    echo "$dir/floor"
}

# bench_interleave DIR RUNS WARMUP PEER COMMAND...: every command run in turns (bench/interleave.cpp,
# built into DIR; a command may start with "nobody:" or "busy:"), then each one's median and minimum
# with their ratios to those of the command numbered PEER (from 0). The interleaving and the minimum
# keep one disturbed run, or a busy spell of the shared machine, from moving a ratio.
bench_interleave() {
    local dir="$1" runs="$2" warmup="$3" peer="$4"
    shift 4
    [ -x "$dir/interleave" ] || c++ -std=c++20 -O2 -o "$dir/interleave" bench/interleave.cpp
    "$dir/interleave" "$runs" "$warmup" "$@" > "$dir/interleaved.txt"
    python3 - "$dir/interleaved.txt" "$peer" <<'PY'
import sys
rows = [line.rstrip("\n").split(" ", 2) for line in open(sys.argv[1])]
peer_min, peer_median = float(rows[int(sys.argv[2])][0]), float(rows[int(sys.argv[2])][1])
print("%10s %10s %8s %8s  %s" % ("median", "minimum", "ratio", "(min)", "command"))
for low, median, command in rows:
    print("%7.2f ms %7.2f ms %7.2fx %7.2fx  %s" % (float(median), float(low), float(median) / peer_median, float(low) / peer_min, command))
PY
}

# bench_ratio DIR A B TEXT: after bench_interleave, the medians' and the minima's ratio of the
# command numbered A to the one numbered B, with what it stands for.
bench_ratio() {
    python3 - "$1/interleaved.txt" "$2" "$3" "$4" <<'PY'
import sys
rows = [line.split(" ", 2) for line in open(sys.argv[1])]
a, b = rows[int(sys.argv[2])], rows[int(sys.argv[3])]
print("%7.2fx (min %5.2fx)  %s" % (float(a[1]) / float(b[1]), float(a[0]) / float(b[0]), sys.argv[4]))
PY
}

# bench_tools TOOL...: the programs to measure, each as an absolute path (default: the linux build).
bench_tools() {
    if [ $# -eq 0 ]; then set -- build/linux/src/app/brindlewox; fi
    local t
    for t in "$@"; do
        [ -x "$t" ] || { echo "bench: $t is not a program" >&2; return 1; }
        realpath "$t"
    done
}

# bench_pairs DIR: after bench_interleave, for the commands taken in pairs (1st with 2nd, 3rd with
# 4th, ...), the ratio of each second median (and minimum) to its first, and the time it adds.
bench_pairs() {
    python3 - "$1/interleaved.txt" <<'PY'
import sys
rows = [line.rstrip("\n").split(" ", 2) for line in open(sys.argv[1])]
for first, second in zip(rows[0::2], rows[1::2]):
    print("%7.2fx (min %5.2fx, %+.2f ms)  %s  beside  %s" % (float(second[1]) / float(first[1]), float(second[0]) / float(first[0]),
                                                       float(second[1]) - float(first[1]), second[2], first[2]))
PY
}

# bench_setup DEFAULT_RUNS ARG...: reads `[TOOL...] [-- RUNS]` into $runs and $tools (absolute
# paths, the linux build by default) and makes $work, a scratch folder removed when the script ends.
bench_setup() {
    runs="$1"
    shift
    tools=()
    while [ $# -gt 0 ]; do
        case "$1" in
            --) runs="$2"; shift 2 ;;
            *) tools+=("$1"); shift ;;
        esac
    done
    mapfile -t tools < <(bench_tools "${tools[@]}")
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
}
