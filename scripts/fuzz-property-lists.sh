#!/usr/bin/env bash
# Builds the property-list fuzz target with clang in its own build folder (the target and what it links, nothing
# else) and runs it for a bounded time over the real-world samples, which it reads in place beside the project.
# Usage: scripts/fuzz-property-lists.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${BERTHIX_FUZZ_BUILD_DIR:-build-fuzz}
samples=../shared/fixtures/real-world

if [ ! -d "$samples/dock" ] || [ ! -d "$samples/infoplist" ]; then
    if [ "${CI:-}" = "true" ]; then
        echo "fuzz: CI runs with the real-world samples, but $samples is missing" >&2
        exit 1
    fi
    echo "fuzz: no real-world samples at $samples; the run starts from nothing"
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBERTHIX_BUILD_FUZZ=ON -DBERTHIX_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target PropertyListFuzzer -j "${JOBS:-$(nproc)}"

# New inputs go to the first folder, so the samples are only read.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
seeds=()
for kind in dock infoplist; do
    if [ -d "$samples/$kind" ]; then
        seeds+=("$samples/$kind")
    fi
done
# libFuzzer reports every new input; the log keeps that, and the console gets the outcome.
log="$build/fuzz.log"
if "$build/bin/PropertyListFuzzer" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/" -print_final_stats=1 > "$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
else
    tail -n 80 "$log"
    echo "fuzz: the property-list fuzz target found a fault; the input is in $build/ (crash-*, timeout-*, oom-*)" >&2
    exit 1
fi
