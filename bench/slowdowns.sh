#!/usr/bin/env bash
# Real slowdowns made by well-known tools, one after another, and the verdict of `zoradoza report`
# printed second by second while each runs, with the kernel's waiting figures beside it:
#
#   bench/slowdowns.sh [SECONDS] [LOAD...]
#
# LOAD is one of
#   calm     nothing started: the machine as it is
#   cpu      stress-ng, three processor hogs for every core
#   disk     fio, four jobs writing 4 KiB blocks at random places, each write synced
#   memory   stress-ng paging 512 MiB in a 256 MiB memory group, with swap to page to (root only:
#            it makes the group and, on a machine without swap, a 1 GiB swap file for the run)
# (default: all four in that order), each for SECONDS (default 20). The machine should be otherwise
# idle: another program's load is part of what the verdict reads. tests/slowdowns runs short
# versions of the same loads and asserts the area and the app the verdict names.
# Environment: ZORADOZA_BIN (default build/bin/zoradoza).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
loads=("$@")
((${#loads[@]})) || loads=(calm cpu disk memory)
bin=$(realpath "${ZORADOZA_BIN:-build/bin/zoradoza}")
[ -x "$bin" ] || { echo "missing: $bin (build first)" >&2; exit 1; }
for tool in stress-ng fio; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -r /proc/pressure/cpu ] || echo "this kernel has no /proc/pressure: the verdict judges by the load" >&2

work=$(mktemp -d "${TMPDIR:-/var/tmp}/slowdowns.XXXXXX")
load_pid=""
group=""
swap_file=""
stop_load() {
    if [ -n "$load_pid" ]; then
        # The load runs in a session of its own: the signal reaches every process it started
        # (fio hands its jobs to a child of its own).
        kill -TERM -- "-$load_pid" 2>/dev/null || true
        wait "$load_pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 -- "-$load_pid" 2>/dev/null || break; sleep 0.2; done
        kill -KILL -- "-$load_pid" 2>/dev/null || true
        load_pid=""
    fi
    if [ -n "$group" ]; then
        # The group can go once its processes have.
        for _ in $(seq 50); do rmdir "$group" 2>/dev/null && break; sleep 0.2; done
        group=""
    fi
    if [ -n "$swap_file" ]; then
        swapoff "$swap_file" 2>/dev/null || true
        swap_file=""
    fi
}
trap 'stop_load; rm -rf "$work"' EXIT

# "cpu 1.2 io 0.0 memory 0.0": the share of the last ten seconds something waited, in percent.
waiting() {
    local line=""
    for resource in cpu io memory; do
        [ -r "/proc/pressure/$resource" ] || continue
        line+="$resource $(awk 'NR == 1 { sub("avg10=", "", $2); print $2 }' "/proc/pressure/$resource")% "
    done
    echo "${line% }"
}

# A memory group of 256 MiB under cgroup v1's memory controller or the unified tree; its path.
memory_group() {
    local dir
    if [ -e /sys/fs/cgroup/cgroup.controllers ]; then
        dir=/sys/fs/cgroup/zoradoza-slowdowns-$$
        mkdir "$dir" && echo $((256 << 20)) >"$dir/memory.max"
    else
        dir=/sys/fs/cgroup/memory/zoradoza-slowdowns-$$
        mkdir "$dir" && echo $((256 << 20)) >"$dir/memory.limit_in_bytes"
    fi
    echo "$dir"
}

start_load() {
    case "$1" in
        calm) ;;
        cpu)
            setsid stress-ng --cpu $((3 * $(nproc))) --timeout "$((seconds + 5))s" >/dev/null 2>&1 &
            load_pid=$! ;;
        disk)
            setsid fio --name=slowdown --directory="$work" --rw=randwrite --bs=4k --size=16M --numjobs=4 --fsync=1 \
                --ioengine=sync --thread --fallocate=none --time_based --runtime="$((seconds + 5))" >/dev/null 2>&1 &
            load_pid=$! ;;
        memory)
            [ "$(id -u)" -eq 0 ] || { echo "  (needs root: skipped)"; return 1; }
            group=$(memory_group) || { echo "  (no writable memory cgroup: skipped)"; group=""; return 1; }
            if ! awk 'NR > 1 { found = 1 } END { exit !found }' /proc/swaps; then
                swap_file="$work/swap"
                fallocate -l 1G "$swap_file" && chmod 600 "$swap_file" && mkswap -q "$swap_file" \
                    && swapon "$swap_file" || { echo "  (cannot switch on a swap file here: skipped)"; swap_file=""; return 1; }
            fi
            setsid sh -c 'echo $$ > "$0/cgroup.procs" && exec stress-ng --vm 1 --vm-bytes 512M --vm-keep --timeout "$1"' \
                "$group" "$((seconds + 5))s" >/dev/null 2>&1 &
            load_pid=$! ;;
        *) echo "unknown load: $1" >&2; exit 2 ;;
    esac
}

for load in "${loads[@]}"; do
    echo "== $load (before: $(waiting))"
    if start_load "$load"; then
        started=$(date +%s.%N)
        while :; do
            verdict=$("$bin" report 2>&1 | head -2 | paste -sd ' ' -) || true
            elapsed=$(awk -v t0="$started" -v t1="$(date +%s.%N)" 'BEGIN { printf "%5.1f", t1 - t0 }')
            printf '%s s  %s  | %s\n' "$elapsed" "$(waiting)" "$verdict"
            awk -v e="$elapsed" -v s="$seconds" 'BEGIN { exit !(e >= s) }' && break
        done
    fi
    stop_load
    # The kernel's figures average over ten seconds: the next load starts on a calmer machine.
    [ "$load" = "${loads[-1]}" ] || sleep 12
done
