# Shared by the bench/ scripts: the static floor program and one hyperfine run printed with ratios.
# Sourced, not run. The figures are for reading; nothing here fails on a slow result.

# Builds a static `int main(){}` with the release build's flags into $1/floor and prints its path.
bench_floor() {
    local dir="$1"
    echo 'int main() {}' > "$dir/floor.cpp"
    c++ -O3 -DNDEBUG -ffunction-sections -fdata-sections -Wl,--gc-sections -s -static \
        -o "$dir/floor" "$dir/floor.cpp"
    echo "$dir/floor"
}

# bench_run JSON RUNS WARMUP PEER COMMAND...: every command in one hyperfine run (no shell), then each
# median with its ratio to the command numbered PEER (from 0).
bench_run() {
    local json="$1" runs="$2" warmup="$3" peer="$4"
    shift 4
    hyperfine --style basic --shell=none --ignore-failure --warmup "$warmup" --runs "$runs" \
        --export-json "$json" "$@" >/dev/null
    python3 - "$json" "$peer" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
peer = statistics.median(results[int(sys.argv[2])]["times"])
for r in results:
    m = statistics.median(r["times"])
    print("%10.2f ms %7.2fx  %s" % (m * 1e3, m / peer, r["command"]))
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

# bench_pairs JSON: for the commands taken in pairs (1st with 2nd, 3rd with 4th, ...), the ratio of
# each second median to its first.
bench_pairs() {
    python3 - "$1" <<'PY'
import json, statistics, sys
r = json.load(open(sys.argv[1]))["results"]
for first, second in zip(r[0::2], r[1::2]):
    ratio = statistics.median(second["times"]) / statistics.median(first["times"])
    print("%7.2fx  %s  beside  %s" % (ratio, second["command"], first["command"]))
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
