#!/usr/bin/env bash
# Checks that the C++ files the newest commit touches (HEAD against its first parent) follow .clang-format.
# Prints what clang-format would change and fails when anything would.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --verify --quiet HEAD^1 > /dev/null; then
    echo "format: HEAD has no parent here, nothing to compare against"
    exit 0
fi

mapfile -t files < <(git diff --name-only --diff-filter=ACMR HEAD^1 HEAD -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
    echo "format: the newest commit touches no C++ file"
    exit 0
fi

if clang-format --dry-run --Werror "${files[@]}"; then
    echo "format: ${#files[@]} touched C++ files follow .clang-format"
else
    echo "format: run 'clang-format -i' on the files above" >&2
    exit 1
fi
