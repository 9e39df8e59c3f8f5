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

# bw_ensure_packages PKG... — apt-get update and install only when something is missing.
bw_ensure_packages() {
    local missing
    missing="$(bw_missing_packages "$@")"
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" != 0 ]; then
        echo "missing packages: $missing (run as root to install them)" >&2
        return 1
    fi
    echo "installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q $missing
}

bw_ensure_i386() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "adding the i386 architecture"
        dpkg --add-architecture i386
        # The next install must see the i386 package lists.
        rm -f /var/lib/apt/lists/lock
        apt-get update -q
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
        locale-gen
    fi
}

# bw_quiet LOG COMMAND... — runs quietly into LOG; shows LOG when the command fails.
bw_quiet() {
    local log="$1"; shift
    mkdir -p "$(dirname "$log")"
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "failed: $*" >&2
        return 1
    fi
}
