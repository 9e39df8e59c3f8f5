# Sourced by the Ansible checks: runs Ansible with what ansible-core ships alone, in a scratch home
# under WORK, so that a collection installed on this machine (Debian's full ansible package) can
# neither help nor break a check that ./test's packages must pass.
# shellcheck shell=bash
bw_ansible_env() {  # bw_ansible_env WORK
    mkdir -p "$1/tmp" "$1/home" "$1/collections"
    export ANSIBLE_LOCAL_TEMP="$1/tmp" ANSIBLE_HOME="$1/home" ANSIBLE_COLLECTIONS_PATH="$1/collections" \
        ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=False ANSIBLE_NOCOLOR=1 ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 \
        ANSIBLE_RETRY_FILES_ENABLED=False
}

# bw_point_fact_file FACT OUT COMMAND... — the shipped fact file, written executable to OUT with its
# one command line running COMMAND instead.
bw_point_fact_file() {
    local fact="$1" out="$2"; shift 2
    local line='exec /usr/bin/brindlewox --json --private' quoted
    grep -qx "$line" "$fact" || { echo "FAIL: $fact: no line '$line' to point at the built tool"; return 1; }
    quoted="$(printf '%q ' "$@")"
    mkdir -p "$(dirname "$out")"
    sed "s|^$line\$|exec ${quoted//|/\\|}|" "$fact" >"$out" && chmod 755 "$out"
}
