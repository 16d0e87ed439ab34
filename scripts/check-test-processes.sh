#!/usr/bin/env bash
# Run after the tests with the temporary folder they ran under (their TMPDIR, one per run): fails when a process the
# tests started is still running, and ends it. A test's process is told by its executable lying under that folder (a
# stand-in of a host root the tests made) or by its environment naming that folder as TMPDIR (everything the tests
# started inherits it); the processes of another test run and the developer's own `make run` have neither.
set -euo pipefail
given=${1:?usage: check-test-processes.sh <temporary folder of the tests>}
run_dir=$(cd "$given" && pwd -P)

# One pass each over the process table; this script's own environment does not name the folder.
mapfile -t found < <({
    grep -lzxF -e "TMPDIR=$given" -e "TMPDIR=$run_dir" /proc/[0-9]*/environ 2> /dev/null || true
    ls -l /proc/[0-9]*/exe 2> /dev/null | awk -v prefix="$run_dir/" \
        '{ arrow = index($0, " -> "); if (arrow && index(substr($0, arrow + 4), prefix) == 1) print $(NF - 2) }' || true
} | cut -d/ -f3 | sort -un)
left=()
for pid in "${found[@]}"; do
    [ -d "/proc/$pid" ] && left+=("$pid")
done
[ ${#left[@]} -gt 0 ] || exit 0

echo "The tests left these processes running:" >&2
for pid in "${left[@]}"; do
    echo "  $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null)" >&2
done
kill -TERM "${left[@]}" 2> /dev/null || true
for _ in $(seq 50); do
    alive=()
    for pid in "${left[@]}"; do
        if kill -0 "$pid" 2> /dev/null; then alive+=("$pid"); fi
    done
    [ ${#alive[@]} -gt 0 ] || exit 1
    sleep 0.1
done
kill -KILL "${alive[@]}" 2> /dev/null || true
exit 1
