#!/usr/bin/env bash
# What the running app costs: its processor time over wall time and its resident memory, next
# to `htop -d 20` (a two-second monitor) measured the same way in the same run.
#
#   bench/app_cpu.sh [--shown] [SECONDS]
#
# SECONDS defaults to 300. The app runs under xvfb-run with its window hidden (--shown: with the
# window shown), in a temporary home, so the user's history and running instance are untouched.
# Environment: ZORADOZA_BIN (default build/bin/Zoradoza), SETTLE (seconds ignored after start,
# default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

shown=false
if [ "${1:-}" = "--shown" ]; then
    shown=true
    shift
fi
seconds=${1:-300}
settle=${SETTLE:-5}
bin=$(realpath "${ZORADOZA_BIN:-build/bin/Zoradoza}")
for tool in xvfb-run htop script; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "missing: $bin (build first)" >&2; exit 1; }

work=$(mktemp -d)
app_pid=""
htop_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -TERM "$app_pid" 2>/dev/null || true
    [ -n "$htop_pid" ] && kill -TERM "$htop_pid" 2>/dev/null || true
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

# htop redrawing every two seconds in a pseudo terminal of a usual size.
TERM=xterm-256color script -qfc "stty cols 160 rows 48; echo \$\$ > '$work/htop.pid'; exec htop -d 20" /dev/null \
    </dev/null >/dev/null 2>&1 &
htop_pid=$(wait_for_pid_file "$work/htop.pid")

sleep "$settle"
for pid in "$app_pid" "$htop_pid"; do
    [ -d "/proc/$pid" ] || { echo "process $pid ended early; app log:" >&2; cat "$work/app.log" >&2; exit 1; }
done

app_start=$(cpu_ticks "$app_pid")
htop_start=$(cpu_ticks "$htop_pid")
app_rss_start=$(rss_kib "$app_pid")
htop_rss_start=$(rss_kib "$htop_pid")
started=$(date +%s.%N)

sleep "$seconds"

app_end=$(cpu_ticks "$app_pid")
htop_end=$(cpu_ticks "$htop_pid")
ended=$(date +%s.%N)
app_rss_end=$(rss_kib "$app_pid")
htop_rss_end=$(rss_kib "$htop_pid")
app_peak=$(peak_kib "$app_pid")
htop_peak=$(peak_kib "$htop_pid")

window=$($shown && echo "window shown" || echo "window hidden")
awk -v t0="$started" -v t1="$ended" -v hz="$ticks_per_second" \
    -v a0="$app_start" -v a1="$app_end" -v h0="$htop_start" -v h1="$htop_end" \
    -v ar0="$app_rss_start" -v ar1="$app_rss_end" -v ap="$app_peak" \
    -v hr0="$htop_rss_start" -v hr1="$htop_rss_end" -v hp="$htop_peak" -v window="$window" '
BEGIN {
    wall = t1 - t0
    app = (a1 - a0) / hz / wall * 100
    htop = (h1 - h0) / hz / wall * 100
    row = "%-26s CPU %6.2f %% of one core   RSS %7.1f -> %7.1f MiB (peak %.1f)\n"
    printf "%-26s %.1f s\n", "wall time", wall
    printf row, "Zoradoza (" window ")", app, ar0 / 1024, ar1 / 1024, ap / 1024
    printf row, "htop -d 20", htop, hr0 / 1024, hr1 / 1024, hp / 1024
    if (htop > 0)
        printf "CPU ratio Zoradoza / htop: %.2f\n", app / htop
    else
        printf "CPU ratio Zoradoza / htop: htop used no measurable time\n"
}'

# A clean quit, as a user would: the app saves its history and exits.
kill -TERM "$app_pid"
kill -TERM "$htop_pid"
app_pid=""
htop_pid=""
wait
