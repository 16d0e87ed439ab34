#!/usr/bin/env bash
# Starts the application against a demo host root in the build tree.
set -euo pipefail
build_dir=${1:-build}
if [ -x "$build_dir/bin/Berthix" ]; then
    exec "$build_dir/bin/Berthix"
fi
echo "Berthix is built as libraries and tests so far; the application window is not part of this build yet."
