# Shared by ./run and ./test: installs what is missing, without a prompt, as root.
# shellcheck shell=bash

bw_missing_packages() {
    local p missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]:-}"
}

# Progress lines go to standard error, so that standard output holds only what a script is asked
# for (./run: the report). The package manager's and the builds' output goes to log files under
# build/logs, shown (its tail) only when a step fails.
bw_say() { echo "$*" >&2; }

bw_apt_log=build/logs/apt.log

# bw_ensure_packages PKG... — apt-get update and install only when something is missing.
bw_ensure_packages() {
    local missing
    missing="$(bw_missing_packages "$@")"
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" != 0 ]; then
        bw_say "missing packages: $missing (run as root to install them)"
        return 1
    fi
    bw_say "installing: $missing (log: $bw_apt_log)"
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    bw_quiet "$bw_apt_log" bw_apt_install $missing
}

bw_apt_install() { bw_apt_get update -q && bw_apt_get install -y -q "$@"; }

# bw_apt_get ARGS... — apt-get that waits for another package manager to finish instead of failing
# on its lock (a lock is never removed: its holder may be writing the package database).
bw_apt_wait=600
bw_apt_get() {
    local waited=0 out rc
    while :; do
        out="$(apt-get -o DPkg::Lock::Timeout="$bw_apt_wait" "$@" 2>&1)"
        rc=$?
        printf '%s\n' "$out"
        # apt-get update takes the package lists' lock without waiting for it, so it is retried here.
        if [ $rc -eq 0 ] || ! grep -q 'Could not get lock' <<<"$out" || [ $waited -ge $bw_apt_wait ]; then
            return $rc
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

bw_ensure_i386() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        bw_say "adding the i386 architecture (log: build/logs/apt-i386.log)"
        dpkg --add-architecture i386
        # The next install must see the i386 package lists.
        bw_quiet build/logs/apt-i386.log bw_apt_get update -q
    fi
}

# bw_ensure_locales LOCALE... (for example ru_RU.UTF-8)
bw_ensure_locales() {
    local l need=0
    for l in "$@"; do
        local short="${l%.UTF-8}.utf8"
        if ! locale -a 2>/dev/null | grep -qix "$short"; then
            need=1
            if ! grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
                if grep -q "^# *$l UTF-8" /etc/locale.gen 2>/dev/null; then
                    sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
                else
                    echo "$l UTF-8" >> /etc/locale.gen
                fi
            fi
        fi
    done
    if [ "$need" = 1 ]; then
        bw_say "generating the locales $* (log: build/logs/locales.log)"
        bw_quiet build/logs/locales.log locale-gen
    fi
}

# bw_quiet LOG COMMAND... — runs quietly into LOG; when the command fails, shows the end of LOG
# and names the command and the whole log.
bw_quiet() {
    local log="$1"; shift
    mkdir -p "$(dirname "$log")"
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        bw_say "failed: $* (whole output: $log)"
        return 1
    fi
}
