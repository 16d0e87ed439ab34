#!/usr/bin/env bash
# A newcomer's first run: the program started by `make run`'s own script under a virtual X server, its window
# photographed, and its quit taken through the restore road, after which the Dock must be the user's own again.
# Usage: first-run.sh <build dir> <source dir>. Each step that fails says which one it was.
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
    end_programs_inside_work
    rm -rf "$work"
}
trap cleanup EXIT
ln -s "$build_dir/bin" "$work/bin"
root="$work/demo-host-root"
program_pid=""
# shellcheck source=../lib/program-under-x.sh
source "$source_dir/tests/e2e/lib/program-under-x.sh"

fail() {
    echo "FAILED: $*" >&2
    [ -f "$work/run.log" ] && sed 's/^/  run: /' "$work/run.log" >&2
    # A failure before the photograph leaves the screen as it was then, for CI to keep.
    [ -f "$shot" ] || import -window root "$shot" 2> /dev/null || true
    exit 1
}

# Seeded by the program the run script would use, beforehand, so that the user's own Dock can be kept to compare.
seed_root_keeping_users_dock

# The window server's own programs show the window; no platform override from the caller's environment.
unset QT_QPA_PLATFORM
# Fontconfig keeps its caches for the whole process on purpose; the leak checker is told so.
export LSAN_OPTIONS="suppressions=$source_dir/tests/e2e/FirstRun/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$source_dir/scripts/run.sh" "$work" > "$work/run.log" 2>&1 &
run_pid=$!

started() { logged | grep -q "berthix.lifecycle start.completed"; }
run_ended() { ! kill -0 "$run_pid" 2> /dev/null; }
started_or_ended() { started || run_ended; }
within 1200 started_or_ended || fail "the start did not complete"
started || fail "the program ended before its start completed"
echo "The program started."

# The program's own process, found under the run script rather than by name: other programs may run beside it.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        descendants "$child"
    done
}
for pid in $(descendants "$run_pid"); do
    [ "$(cat "/proc/$pid/comm" 2> /dev/null)" = "Berthix" ] && program_pid=$pid
done
[ -n "$program_pid" ] || fail "the program's process was not found under the run script"

window=$(program_window Berthix)
[ -n "$window" ] || fail "the main window \"Berthix\" did not show"

# What the start-up left, so that only the newcomer's own steps can satisfy the checks that follow.
db=$(find "$root/Users" -path '*/Berthix/berthix-state.sqlite3' -print -quit)
[ -n "$db" ] || fail "the program keeps no state database in the root"
state() { sqlite3 -readonly -cmd ".timeout 5000" "$db" "$1"; }
active_profile() { state "SELECT active_profile FROM app_settings"; }
items_of() { state "SELECT bundle_id FROM profile_dock_items WHERE profile_name = '$1' ORDER BY position"; }
new_profile="Newcomer Dock"
startup_profile=$(active_profile) || fail "the state database could not be read"
[ -n "$startup_profile" ] && [ "$(state "SELECT name FROM profiles WHERE name = '$new_profile'")" = "" ] \
    || fail "the start-up left no active profile, or one named \"$new_profile\" already"
startup_items=$(items_of "$startup_profile")
echo "The start-up shows the profile \"$startup_profile\"."

# File > New Profile from the keyboard, as a newcomer finds it wherever the layout puts the sidebar. The sheet, a
# window of its own titled after the command, offers a name, which the typed one replaces; Return confirms.
xdotool windowfocus --sync "$window" || fail "the main window could not be focused"
xdotool key --clearmodifiers ctrl+n
sheet=$(program_window "New Profile")
[ -n "$sheet" ] || fail "Ctrl+N in the main window opened no \"New Profile\" sheet"
xdotool windowfocus --sync "$sheet" || fail "the \"New Profile\" sheet could not be focused"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$new_profile"
xdotool key --clearmodifiers Return

create_request() { logged | grep -m 1 "berthix.intent received .*intent=create_profile"; }
within 300 create_request > /dev/null \
    || fail "typing \"$new_profile\" and Return in the \"New Profile\" sheet asked for no new profile"
operation=$(create_request | grep -o "operation=[^ ]*")
echo "The \"New Profile\" sheet asked for \"$new_profile\"."

new_profile_active() { [ "$(active_profile)" = "$new_profile" ]; }
within 300 new_profile_active \
    || fail "the state database does not hold \"$new_profile\" as the active profile (it holds \"$(active_profile)\")"
# A new profile starts as a copy of what the start-up showed.
[ "$(items_of "$new_profile")" = "$startup_items" ] \
    || fail "\"$new_profile\" does not hold the start-up's layout:"$'\n'"$(items_of "$new_profile")"
echo "The state database holds \"$new_profile\" as the active profile."

synchronised() { logged | grep -q "berthix.dock sync.completed $operation "; }
within 600 synchronised || fail "the Dock was not synchronised with \"$new_profile\" after its creation"
plistutil -i "$root/var/run/dock-shown.plist" -f xml -o "$work/dock-shown.xml"
# The stand-in Dock records the domain as it read it, under "domain"; an app's tile names its bundle in its tile-data.
following() { echo "key[.='$1']/following-sibling::$2[1]"; }
shown_apps="/plist/dict/$(following domain dict)/$(following persistent-apps array)/dict/$(following tile-data dict)"
dock_shows=$(xmllint --xpath "$shown_apps/$(following bundle-identifier string)/text()" "$work/dock-shown.xml" \
    2> /dev/null || true)
[ -n "$dock_shows" ] && [ "$dock_shows" = "$(items_of "$new_profile")" ] \
    || fail "the Dock does not show the apps of \"$new_profile\":"$'\n'"$dock_shows"
echo "The Dock shows the apps of \"$new_profile\"."
import -window root "$shot" || fail "the screen could not be photographed"
echo "Screenshot: $shot"

kill -TERM "$program_pid"
status=0
within 600 run_ended || fail "the program did not end after SIGTERM"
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
users_dock_is_back
echo "The quit restored the user's own Dock."

