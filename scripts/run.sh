#!/usr/bin/env bash
# Starts the application against a demo host root in the build tree, seeding the root when there is none.
set -euo pipefail
build_dir=${1:-build}
root="$(cd "$build_dir" && pwd)/demo-host-root"

if [ ! -d "$root" ]; then
    # A root left half-built would be taken for a whole one next time.
    if ! "$build_dir/bin/berthix-host-root" "$root" > /dev/null; then
        rm -rf "$root"
        exit 1
    fi
    echo "Seeded a demo host root at $root"
else
    echo "Using the demo host root at $root"
fi
export BERTHIX_HOST_ROOT="$root"

if [ -x "$build_dir/bin/Berthix" ]; then
    exec "$build_dir/bin/Berthix"
fi
echo "There is no application window in this build: the libraries and the demo host root are ready."
