#!/usr/bin/env bash
# Open-ended fuzzing (`make fuzz`), outside CI, whose test build replays each target's corpus instead. Builds every
# fuzz target with clang in its own build folder (the targets and what they link, nothing else) and runs each for a
# bounded time, two at a time, over its corpus: the seeds in tests/fuzz/corpus/<target>, the real-world samples beside
# the project of the kinds it reads (read in place, never copied), and what earlier runs in this build folder found. Prints each target's corpus size; a crash, hang, leak or sanitizer report fails the run.
# Usage: scripts/fuzz.sh [seconds per target]   (default 40)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-40}
build=${BERTHIX_FUZZ_BUILD_DIR:-build-fuzz}
samples=../shared/fixtures/real-world
seeds=tests/fuzz/corpus

if [ ! -d "$samples/dock" ] || [ ! -d "$samples/infoplist" ]; then
    if [ "${CI:-}" = "true" ]; then
        echo "fuzz: CI runs with the real-world samples, but $samples is missing" >&2
        exit 1
    fi
    echo "fuzz: no real-world samples at $samples; the runs start from the project's seeds alone"
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBERTHIX_BUILD_FUZZ=ON -DBERTHIX_BUILD_TESTS=OFF > /dev/null
# Each line: a target, then the kinds of real-world samples it starts from (tests/fuzz/CMakeLists.txt names them).
mapfile -t targets < "$build/fuzz-targets.txt"
names=()
for entry in "${targets[@]}"; do
    read -r name _ <<< "$entry"
    names+=("$name")
done
cmake --build "$build" --target "${names[@]}" -j "${JOBS:-$(nproc)}"

# The readers' scratch files and anything they record stay out of the user's home.
export HOME="$build/fuzz-home" TMPDIR="$build/fuzz-tmp"
mkdir -p "$HOME" "$TMPDIR"

# Runs one target; new inputs go to the first folder, so the seeds and samples are only read.
fuzz() {
    local name=$1
    shift
    local corpus="$build/fuzz-corpus/$name"
    local inputs=("$corpus")
    mkdir -p "$corpus"
    [ -d "$seeds/$name" ] && inputs+=("$seeds/$name")
    for kind in "$@"; do
        [ -d "$samples/$kind" ] && inputs+=("$samples/$kind")
    done
    "$build/bin/$name" "${inputs[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/$name-" -print_final_stats=1 > "$build/$name.log" 2>&1
}

# libFuzzer reports every new input; each log keeps that, and the console gets the outcome.
report() {
    local name=$1 status=$2
    local log="$build/$name.log"
    if [ "$status" -eq 0 ]; then
        local done_line corpus runs
        done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
        corpus=$(sed -E 's/.* corp: ([0-9]+)\/([^ ]+).*/\1 inputs (\2)/' <<< "$done_line")
        runs=$(grep -E '^stat::number_of_executed_units' "$log" | sed -E 's/.*: *//' || true)
        echo "fuzz: $name: $runs runs in ${seconds}s, corpus $corpus"
    else
        tail -n 60 "$log"
        echo "fuzz: $name found a fault; the input is in $build/ ($name-crash-*, $name-timeout-*, $name-leak-*, $name-oom-*)" >&2
        failed=1
    fi
}

# Waits for one running target and reports it.
reap() {
    local finished status=0
    wait -n -p finished "${!running[@]}" || status=$?
    report "${running[$finished]}" "$status"
    unset "running[$finished]"
}

failed=0
declare -A running=()
for entry in "${targets[@]}"; do
    read -r name kinds <<< "$entry"
    # shellcheck disable=SC2086 # the kinds are words
    fuzz "$name" $kinds &
    running[$!]=$name
    while [ "${#running[@]}" -ge "${FUZZ_PARALLEL:-2}" ]; do
        reap
    done
done
while [ "${#running[@]}" -gt 0 ]; do
    reap
done
exit "$failed"
