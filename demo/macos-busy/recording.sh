# Sourced by the substitute tools: prints one file of the recorded busy developer Mac.
recording() {
    dir=$(dirname "$(readlink -f "$0")")
    while [ ! -d "$dir/tests/fixtures/macos" ] && [ "$dir" != / ]; do dir=$(dirname "$dir"); done
    cat "$dir/tests/fixtures/macos/$1"
}
