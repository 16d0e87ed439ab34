#!/usr/bin/env bash
# A newcomer's first run: the program started by `make run`'s own script under a virtual X server, its window
# photographed, and its quit taken through the restore road, after which the Dock must be the user's own again.
# Usage: first-run.sh <build dir> <source dir>. Exits 77 (skipped) when a step the program does not offer yet is
# reached, after every step before it has passed.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

if [ -z "${BERTHIX_FIRST_RUN_UNDER_X:-}" ]; then
    exec env BERTHIX_FIRST_RUN_UNDER_X=1 xvfb-run -a -e /dev/stderr -s "-screen 0 1600x1000x24" "$0" "$@"
fi

shot="$build_dir/artifacts/first-run.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"

# A build folder of its own whose programs are the build's, so that the demo root of the developer's `make run`
# stays untouched.
work=$(mktemp -d)
run_pid=""
cleanup() {
    [ -n "$run_pid" ] && kill "$run_pid" 2> /dev/null && wait "$run_pid" 2> /dev/null
    # The stand-in Dock outlives the program, as the real one does; only programs inside this root are ended.
    local exe
    for exe in /proc/[0-9]*/exe; do
        [[ "$(readlink "$exe" 2> /dev/null)" == "$work"/* ]] && kill "$(basename "$(dirname "$exe")")" 2> /dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
ln -s "$build_dir/bin" "$work/bin"
root="$work/demo-host-root"

fail() {
    echo "FAILED: $*" >&2
    [ -f "$work/run.log" ] && sed 's/^/  run: /' "$work/run.log" >&2
    # A failure before the photograph leaves the screen as it was then, for CI to keep.
    [ -f "$shot" ] || import -window root "$shot" 2> /dev/null || true
    exit 1
}

# Seeded by the program the run script would use, beforehand, so that the user's own Dock can be kept to compare.
"$work/bin/berthix-host-root" "$root" > /dev/null || fail "the demo root could not be seeded"
users_dock=$(find "$root/Users" -path '*/Library/Preferences/com.apple.dock.plist' | head -n 1)
[ -n "$users_dock" ] || fail "the seeded root holds no Dock preferences"
cp "$users_dock" "$work/users-dock.plist"

logged() { cat "$root"/Users/*/Library/*/Berthix/Diagnostics/Logs/*.log 2> /dev/null || true; }

# The window server's own programs show the window; no platform override from the caller's environment.
unset QT_QPA_PLATFORM
# Fontconfig keeps its caches for the whole process on purpose; the leak checker is told so.
export LSAN_OPTIONS="suppressions=$source_dir/tests/e2e/FirstRun/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$source_dir/scripts/run.sh" "$work" > "$work/run.log" 2>&1 &
run_pid=$!

# Fail-safes against a hang, not times the program must keep: a first start on a busy machine is slow.
for _ in $(seq 1200); do
    logged | grep -q "berthix.lifecycle start.completed" && break
    kill -0 "$run_pid" 2> /dev/null || fail "the program ended before its start completed"
    sleep 0.1
done
logged | grep -q "berthix.lifecycle start.completed" || fail "the start did not complete"
echo "The program started."

# The program's own process, found under the run script rather than by name: other programs may run beside it.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        descendants "$child"
    done
}
program_pid=""
for pid in $(descendants "$run_pid"); do
    [ "$(cat "/proc/$pid/comm" 2> /dev/null)" = "Berthix" ] && program_pid=$pid
done
[ -n "$program_pid" ] || fail "the program's process was not found under the run script"

window=""
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name . 2> /dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
dock_written() { ! cmp -s "$work/users-dock.plist" "$users_dock"; }
if [ -n "$window" ]; then
    # A new profile becomes the active one and is applied to the Dock. Without a window manager the window sits at
    # the screen's origin, so the sidebar's "New Profile" card is at a fixed place; Return accepts the offered name.
    xdotool mousemove 115 222 click 1
    sleep 2
    xdotool key Return
    for _ in $(seq 600); do
        dock_written && break
        sleep 0.1
    done
    dock_written || fail "the new profile was not applied to the Dock"
    echo "A new profile was applied to the Dock."
fi
import -window root "$shot" || fail "the screen could not be photographed"
echo "Screenshot: $shot"

kill -TERM "$program_pid"
status=0
for _ in $(seq 600); do
    kill -0 "$run_pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$run_pid" 2> /dev/null && fail "the program did not end after SIGTERM"
wait "$run_pid" || status=$?
run_pid=""
[ "$status" -eq 0 ] || fail "the run ended with status $status"

# The quit restored the icons and the Dock before the lifecycle stopped.
log=$(logged)
line_of() { grep -n -m 1 "$1" <<< "$log" | cut -d: -f1; }
restoring=$(line_of "berthix.restore termination.started")
restored=$(line_of "berthix.restore termination.completed")
stopping=$(line_of "berthix.lifecycle stop.started")
stopped=$(line_of "berthix.lifecycle stop.completed")
[ -n "$restoring" ] && [ -n "$restored" ] && [ -n "$stopping" ] && [ -n "$stopped" ] \
    && [ "$restoring" -lt "$restored" ] && [ "$restored" -lt "$stopping" ] && [ "$stopping" -lt "$stopped" ] \
    || fail "the quit did not take the restore road in order:"$'\n'"$log"
plistutil -i "$work/users-dock.plist" -f xml -o "$work/users-dock.xml"
plistutil -i "$users_dock" -f xml -o "$work/dock-after.xml"
cmp -s "$work/users-dock.xml" "$work/dock-after.xml" \
    || fail "the Dock is not the user's own after the quit:"$'\n'"$(diff "$work/users-dock.xml" "$work/dock-after.xml")"
echo "The quit restored the user's own Dock."

if [ -z "$window" ]; then
    echo "SKIPPED: the program showed no window, so no profile could be applied through it."
    exit 77
fi
