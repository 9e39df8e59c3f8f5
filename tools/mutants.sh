#!/bin/bash
# Plants faults one at a time in a scratch copy of the repository, builds it, runs the native suite
# and says which faults no test noticed. Slow (a build per fault), so outside CI.
#
#   tools/mutants.sh [--list FILE] [--scratch DIR] [--jobs N] [--only TEXT]
#
# The list (default tools/mutants.list) holds one planted fault a line, fields separated by tabs:
#   FILE <tab> EXACT TEXT <tab> REPLACEMENT [<tab> equivalent: WHY]
# FILE is relative to the repository; the exact text must occur once in it. A fourth field starting
# with "equivalent:" marks a fault that cannot change any output: it is listed, not run. Lines
# starting with # and empty lines are comments. --only runs the lines containing TEXT.
# Each fault ends as "caught", "SURVIVED", "does not build" or "not found" (its text is not in the
# file, once); the survivors are listed again at the end. The exit status is 1 when any survived or
# any text was not found.
set -uo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
list="$repo/tools/mutants.list"
scratch="${TMPDIR:-/tmp}/brindlewox-mutants"
jobs=4
only=""
while [ $# -gt 0 ]; do
    case "$1" in
        --list) list="$(realpath "$2")"; shift 2 ;;
        --scratch) scratch="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        --only) only="$2"; shift 2 ;;
        -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "mutants.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
done
[ -r "$list" ] || { echo "mutants.sh: cannot read the list $list" >&2; exit 2; }

# The copy sits beside a link to ../shared, as the repository does: the corpus tests read it there.
copy="$scratch/repo"
build="$copy/build/mutants"
mkdir -p "$copy"
ln -sfn "$(realpath "$repo/../shared")" "$scratch/shared"
# Only files whose bytes differ are written, and written anew, and files the repository no longer
# holds are removed: a build after the last run sees exactly what changed since, the file restored
# after the last fault included.
(cd "$repo" && git ls-files -co --exclude-standard -z) | python3 -c '
import os, shutil, sys
src, dst = sys.argv[1], sys.argv[2]
names = {n for n in sys.stdin.buffer.read().decode().split("\0") if n and os.path.isfile(os.path.join(src, n))}
# Files the repository no longer has go too: a globbed source left behind would still be built.
for root, dirs, files in os.walk(dst):
    if os.path.relpath(root, dst) == ".":
        dirs[:] = [d for d in dirs if d != "build"]
    for f in files:
        rel = os.path.relpath(os.path.join(root, f), dst)
        if rel not in names:
            os.remove(os.path.join(root, f))
for name in sorted(names):
    a, b = os.path.join(src, name), os.path.join(dst, name)
    data = open(a, "rb").read()
    if os.path.exists(b) and open(b, "rb").read() == data:
        continue
    os.makedirs(os.path.dirname(b), exist_ok=True)
    open(b, "wb").write(data)
    shutil.copymode(a, b)
' "$repo" "$copy"
log="$scratch/logs"
mkdir -p "$log"

echo "building the unchanged copy in $build"
if ! { cmake -S "$copy" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRINDLEWOX_BUILD_TESTS=ON &&
       cmake --build "$build" -j"$jobs"; } >"$log/baseline.log" 2>&1; then
    echo "mutants.sh: the unchanged copy does not build (see $log/baseline.log)" >&2
    exit 1
fi
if ! ctest --test-dir "$build" -j"$jobs" --timeout 120 >"$log/baseline-tests.log" 2>&1; then
    echo "mutants.sh: the unchanged copy fails its tests (see $log/baseline-tests.log)" >&2
    exit 1
fi

# Replaces the one occurrence of TEXT in FILE; exit 3 when it is absent or not alone.
plant() {
    python3 - "$1" "$2" "$3" <<'EOF'
import sys
path, old, new = sys.argv[1], sys.argv[2], sys.argv[3]
text = open(path, encoding="utf-8").read()
if text.count(old) != 1:
    sys.exit(3)
open(path, "w", encoding="utf-8").write(text.replace(old, new))
EOF
}

survivors=()
missing=()
counts=([0]=0 [1]=0 [2]=0 [3]=0 [4]=0)  # caught, survived, no build, not found, equivalent
n=0
# The list comes in on its own descriptor: a build or a test that reads its input must not eat it.
while IFS=$'\t' read -r -u 3 file text replacement note || [ -n "$file" ]; do
    [ -z "$file" ] && continue
    [[ "$file" == \#* ]] && continue
    if [ -n "$only" ] && [[ "$file	$text	$replacement" != *"$only"* ]]; then continue; fi
    n=$((n + 1))
    label="$file: '$text' -> '$replacement'"
    if [[ "${note:-}" == equivalent:* ]]; then
        echo "equivalent     $label (${note#equivalent: })"
        counts[4]=$((counts[4] + 1))
        continue
    fi
    target="$copy/$file"
    cp "$target" "$scratch/original"
    if ! plant "$target" "$text" "$replacement"; then
        echo "NOT FOUND      $label"
        missing+=("$label")
        counts[3]=$((counts[3] + 1))
        continue
    fi
    if ! cmake --build "$build" -j"$jobs" >"$log/$n-build.log" 2>&1; then
        echo "does not build $label"
        counts[2]=$((counts[2] + 1))
    elif ctest --test-dir "$build" -j"$jobs" --timeout 120 >"$log/$n-tests.log" 2>&1; then
        echo "SURVIVED       $label"
        survivors+=("$label")
        counts[1]=$((counts[1] + 1))
    else
        echo "caught         $label"
        counts[0]=$((counts[0] + 1))
    fi
    # A plain copy, not one keeping the time: the next build must see the file changed again.
    cat "$scratch/original" >"$target"
done 3<"$list"

echo
echo "$n faults: ${counts[0]} caught, ${counts[1]} survived, ${counts[2]} do not build, ${counts[3]} not found, ${counts[4]} equivalent"
for s in "${survivors[@]}"; do echo "survivor: $s"; done
for s in "${missing[@]}"; do echo "not found: $s"; done
[ ${#survivors[@]} -eq 0 ] && [ ${#missing[@]} -eq 0 ]
