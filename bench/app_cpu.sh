#!/usr/bin/env bash
# What the running app costs: its processor time over wall time and its resident memory, next
# to three terminal monitors measured the same way in the same run: `htop -d 20` (two-second
# refresh, 160 x 48), `btop` with its default settings in a 200 x 50 tmux window, and
# `glances -q -t 2` (quiet, two-second refresh). Missing Debian packages are installed first.
#
#   bench/app_cpu.sh [--shown] [--procs N] [SECONDS]
#
# SECONDS defaults to 300. --procs N starts N extra sleeping processes before the app and the
# monitors and ends them afterwards, so every one of them reads a crowded machine. The app runs under xvfb-run with its window hidden (--shown: with the
# window shown), in a temporary home, so the user's history and running instance are untouched.
# Environment: ZORADOZA_BIN (default build/bin/zoradoza), SETTLE (seconds ignored after start,
# default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

shown=false
procs=0
while [ $# -gt 0 ]; do
    case "$1" in
        --shown) shown=true; shift ;;
        --procs) procs=${2:?--procs needs a count}; shift 2 ;;
        *) break ;;
    esac
done
seconds=${1:-300}
settle=${SETTLE:-5}
bin=$(realpath "${ZORADOZA_BIN:-build/bin/zoradoza}")
missing=()
for package in xvfb htop btop glances tmux bsdutils; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
for tool in xvfb-run htop btop glances tmux script; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "missing: $bin (build first)" >&2; exit 1; }

work=$(mktemp -d)
tmux_socket="$work/tmux.socket"
app_pid=""
monitor_pids=()
sleeper_pids=()
cleanup() {
    [ -n "$app_pid" ] && kill -TERM "$app_pid" 2>/dev/null || true
    for pid in "${monitor_pids[@]}" "${sleeper_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    tmux -S "$tmux_socket" kill-server 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ticks_per_second=$(getconf CLK_TCK)

# utime + stime + cutime + cstime of a process, in clock ticks. The fields are counted after
# the command name, which may contain spaces.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    awk '{ print $12 + $13 + $14 + $15 }' <<<"$stat"
}

# Resident memory in KiB.
rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}

peak_kib() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

wait_for_pid_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && { cat "$1"; return; }
        sleep 0.1
    done
    echo "no pid in $1" >&2
    exit 1
}

for _ in $(seq "$procs"); do
    sleep infinity </dev/null >/dev/null 2>&1 &
    sleeper_pids+=("$!")
done
((procs == 0)) || echo "$procs sleeping processes started; $(ls /proc | grep -c '^[0-9]') processes in all" >&2

mkdir -p "$work/home" "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
app_args=()
$shown || app_args+=(--hidden)

# The app: its own home, no session bus, no web site; the shell records the pid, then becomes it.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    ZORADOZA_SITE_URL="http://127.0.0.1:9" \
    xvfb-run -a sh -c 'echo $$ > "$0"; exec "$@"' "$work/app.pid" "$bin" "${app_args[@]}" \
    >"$work/app.log" 2>&1 &
app_pid=$(wait_for_pid_file "$work/app.pid")

# The monitors keep their settings in the temporary folder, not in the user's.
mkdir -p "$work/monitors/config"
monitor_env=(HOME="$work/monitors" XDG_CONFIG_HOME="$work/monitors/config" LANG=C.UTF-8 LC_ALL=C.UTF-8)

# htop redrawing every two seconds in a pseudo terminal of a usual size.
env "${monitor_env[@]}" TERM=xterm-256color \
    script -qfc "stty cols 160 rows 48; echo \$\$ > '$work/htop.pid'; exec htop -d 20" /dev/null \
    </dev/null >/dev/null 2>&1 &
monitor_pids+=("$(wait_for_pid_file "$work/htop.pid")")

# btop with its defaults in a detached tmux window of 200 x 50.
env "${monitor_env[@]}" tmux -S "$tmux_socket" new-session -d -x 200 -y 50 \
    "echo \$\$ > '$work/btop.pid'; exec btop"
monitor_pids+=("$(wait_for_pid_file "$work/btop.pid")")

# glances without a screen, refreshing every two seconds.
env "${monitor_env[@]}" sh -c 'echo $$ > "$0"; exec glances -q -t 2' "$work/glances.pid" \
    </dev/null >/dev/null 2>&1 &
monitor_pids+=("$(wait_for_pid_file "$work/glances.pid")")
monitor_names=("htop -d 20" "btop (200x50)" "glances -q -t 2")

pids=("$app_pid" "${monitor_pids[@]}")
sleep "$settle"
for pid in "${pids[@]}"; do
    [ -d "/proc/$pid" ] || { echo "process $pid ended early; app log:" >&2; cat "$work/app.log" >&2; exit 1; }
done

declare -a start_ticks end_ticks start_rss end_rss peak
for i in "${!pids[@]}"; do
    start_ticks[i]=$(cpu_ticks "${pids[i]}")
    start_rss[i]=$(rss_kib "${pids[i]}")
done
started=$(date +%s.%N)

sleep "$seconds"

for i in "${!pids[@]}"; do
    end_ticks[i]=$(cpu_ticks "${pids[i]}")
done
ended=$(date +%s.%N)
for i in "${!pids[@]}"; do
    end_rss[i]=$(rss_kib "${pids[i]}")
    peak[i]=$(peak_kib "${pids[i]}")
done

window=$($shown && echo "window shown" || echo "window hidden")
printf '%-26s %s (%s added)\n' "processes" "$(ls /proc | grep -c '^[0-9]')" "$procs"
names=("Zoradoza ($window)" "${monitor_names[@]}")
{
    for i in "${!pids[@]}"; do
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "${names[i]}" "${start_ticks[i]}" "${end_ticks[i]}" \
            "${start_rss[i]}" "${end_rss[i]}" "${peak[i]}"
    done
} | awk -F '\t' -v t0="$started" -v t1="$ended" -v hz="$ticks_per_second" '
{
    name[NR] = $1
    cpu[NR] = ($3 - $2) / hz / (t1 - t0) * 100
    rss0[NR] = $4; rss1[NR] = $5; top[NR] = $6
}
END {
    printf "%-26s %.1f s\n", "wall time", t1 - t0
    for (i = 1; i <= NR; i++)
        printf "%-26s CPU %6.2f %% of one core   RSS %7.1f -> %7.1f MiB (peak %.1f)\n", name[i], cpu[i], rss0[i] / 1024, rss1[i] / 1024, top[i] / 1024
    for (i = 2; i <= NR; i++) {
        if (cpu[i] > 0)
            printf "CPU ratio Zoradoza / %s: %.2f\n", name[i], cpu[1] / cpu[i]
        else
            printf "CPU ratio Zoradoza / %s: it used no measurable time\n", name[i]
    }
}'

# A clean quit, as a user would: the app saves its history and exits.
kill -TERM "$app_pid"
app_pid=""
