#!/usr/bin/env bash
# The parsers of outside text under libFuzzer with address and undefined-behaviour sanitizers:
# configures build-fuzz with clang (-DZORADOZA_FUZZ=ON, no tests, no benchmarks), builds every
# fuzz_* target, seeds each from the recorded outputs in tests/fixtures and runs it for SECONDS
# (default 60). Prints each target's executions, corpus size and findings; exits 1 when anything
# was found.
#
#   bench/fuzz.sh [--parallel] [SECONDS [TARGET...]]
#
# TARGETs (names without "fuzz_") build and run only those; without any, every target. --parallel
# runs the targets at once instead of one after the other. Corpora grow across runs in
# build-fuzz/corpus/<target>; the input of a finding of this run lands in build-fuzz/findings/<target>/,
# the fuzzer's output in build-fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

parallel=false
if [ "${1:-}" = "--parallel" ]; then
    parallel=true
    shift
fi
seconds=${1:-60}
shift || true
named=("$@")
build=build-fuzz
fixtures=tests/fixtures

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORADOZA_FUZZ=ON \
    -DZORADOZA_BUILD_TESTS=OFF -DZORADOZA_BUILD_BENCH=OFF >/dev/null
if [ ${#named[@]} -gt 0 ]; then
    cmake --build "$build" --target "${named[@]/#/fuzz_}"
else
    cmake --build "$build" --target fuzzers
fi

# The seeds of each target: files of tests/fixtures, as globs (the packaged catalogs from there too).
declare -A seeds=(
    [ps]="macos/ps*.txt"
    [top]="macos/top*.txt"
    [sysctl]="macos/sysctl*.txt"
    [df]="macos/df*.txt"
    [lsof]="macos/lsof*.txt"
    [proc_pid_stat]="proc/*/stat"
    [proc_pid_cmdline]="proc/*/cmdline"
    [proc_pid_status]="proc/*/status"
    [proc_pid_statm]="proc/*/statm"
    [proc_net_tcp]="proc/net/tcp*"
    [proc_meminfo]="proc/meminfo"
    [proc_stat]="proc/stat"
    [proc_uptime]="proc/uptime proc/loadavg"
    [sockdiag]="sockdiag/*.bin"
    [history]="history/*.json"
    [version]="updates/*.json"
    [remote]="remote/*.json"
    [catalog]="../../assets/catalog*.json"
    [plist]="macos/plutil-*.json"
    [launchctl]="macos/launchctl-*.txt"
    [systemctl]="systemd/*.txt"
    [desktop_entry]="autostart/*.desktop"
    [user_dirs]="xdg/user-dirs.dirs"
    [du]="macos/du.txt"
    [tmutil]="macos/tmutil-*.txt"
    [proc_swaps]="proc/swaps"
    [git_status]="git/status-*.txt git/ls-files.bin"
    [git_file]="git/*.git"
    [simctl]="cleanup/simctl-*.json"
    [docker_df]="cleanup/docker-df.txt"
    [engine]="containers/*.json"
    [http_answer]="containers/*.http"
    [cgroup]="containers/cgroup-*"
    [pmset]="macos/pmset/*.txt"
    [pressure_level]="macos/memorystatus/*.txt"
    [proc_pressure]="cgroup/gnome/sys/fs/cgroup/user.slice/*/*/app.slice/*/*.pressure cgroup/kde-hybrid/sys/fs/cgroup/unified/user.slice/*/*/app.slice/*/*.pressure"
    [proc_vmstat]=""
    [proc_pid_io]=""
    [proc_pid_cgroup]="cgroup/*/proc/*/cgroup"
)

seed() {
    local name=$1 corpus=$2 file
    if [ "$name" = proc_fd_link ]; then
        # The fd entries are symbolic links: their targets are the text the reader parses.
        for file in "$fixtures"/proc/*/fd/*; do
            printf '%s' "$(readlink "$file")" >"$corpus/$(basename "$(dirname "$(dirname "$file")")")-fd-$(basename "$file")"
        done
        return
    fi
    for file in ${seeds[$name]}; do
        for file in "$fixtures"/$file; do
            [ -f "$file" ] && cp "$file" "$corpus/$(echo "${file#"$fixtures"/}" | sed 's|^\(\.\./\)*||' | tr / -)"
        done
    done
}

run() {
    local name=$1
    rm -rf "$build/findings/$name"
    mkdir -p "$build/corpus/$name" "$build/findings/$name" "$build/logs"
    seed "$name" "$build/corpus/$name"
    # A finding stops the target with a non-zero status; the summary below reports it.
    "$build/bin/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name/" "$build/corpus/$name" >"$build/logs/$name.log" 2>&1 || true
}

targets=("${named[@]}")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/bin/fuzz_*; do
        targets+=("${binary##*/fuzz_}")
    done
fi
pids=()
for name in "${targets[@]}"; do
    echo "fuzz_$name: $seconds s" >&2
    if $parallel; then
        run "$name" &
        pids+=($!)
    else
        run "$name"
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

# A finding is a crash, a sanitizer report, a leak, a time-out or running out of memory. A slow unit
# is only wall time over 10 s, which a machine busy with other work gives any input: listed, not
# counted.
found=0
printf '%-22s %8s %12s %7s %9s %6s\n' target seconds executions corpus findings slow
for name in "${targets[@]}"; do
    # The final statistics, or the last progress line when a finding cut the run short.
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$name.log" | tail -1)
    [ -n "$executions" ] || executions=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$build/logs/$name.log" | tail -1)
    findings=$(find "$build/findings/$name" -type f ! -name 'slow-unit-*' | wc -l)
    slow=$(find "$build/findings/$name" -type f -name 'slow-unit-*' | wc -l)
    # libFuzzer's own count of its run time; "?" when a finding cut the run short.
    ran=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$build/logs/$name.log" | tail -1)
    corpus=$(find "$build/corpus/$name" -type f | wc -l)
    printf '%-22s %8s %12s %7s %9s %6s\n' "fuzz_$name" "${ran:-?}" "${executions:-?}" "$corpus" "$findings" "$slow"
    if [ "$findings" -gt 0 ]; then
        found=1
        find "$build/findings/$name" -type f ! -name 'slow-unit-*' -printf '    %p\n'
    fi
done
exit $found
