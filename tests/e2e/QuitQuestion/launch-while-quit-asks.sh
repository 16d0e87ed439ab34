#!/usr/bin/env bash
# A second launch while the user's own quit asks "Discard your feedback?": the quit may still be taken back, so the
# running program brings its question forward and the launch leaves at once, with success; the question keeps
# waiting, and the program still ends with the user's own Dock back. Run under a virtual X server with a window
# manager, typing as a person does. Usage: launch-while-quit-asks.sh <build dir> <source dir>. Each step that fails
# says which one it was.
set -euo pipefail
# shellcheck source=../lib/start-under-x.sh
source "$(dirname "$0")/../lib/start-under-x.sh"
root="$work/host-root"

start_window_manager

seed_root_keeping_users_dock
start_program 1
xdotool windowactivate --sync "$window" || fail "the main window could not be activated"

# Help › Send Feedback through the command palette; the feedback page opens with the keyboard in its message.
choose_in_palette "Command Palette" "Send Feedback" Feedback
xdotool type --delay 20 "Half a thought"
xdotool key --clearmodifiers ctrl+q
question=$(program_window "Discard your feedback[?]")
[ -n "$question" ] || fail "Ctrl+Q with unsent feedback did not ask"

# The user turns to the main window; the question waits behind it.
xdotool windowactivate --sync "$window" || fail "the main window could not be activated over the question"
[ "$(xdotool getactivewindow)" = "$window" ] || fail "the main window did not come in front of the question"

BERTHIX_HOST_ROOT="$root" "$work/bin/Berthix" >> "$work/second-launch.log" 2>&1 &
second_pid=$!
second_ended() { ! kill -0 "$second_pid" 2> /dev/null; }
if ! within 600 second_ended; then
    kill -KILL "$second_pid" 2> /dev/null
    fail "the second launch did not leave while the quit asked:"$'\n'"$(cat "$work/second-launch.log")"
fi
status=0
wait "$second_pid" || status=$?
[ "$status" -eq 0 ] || fail "the second launch ended with status $status:"$'\n'"$(cat "$work/second-launch.log")"

question_in_front() {
    local active
    active=$(xdotool getactivewindow 2> /dev/null) || return 1
    [ "$(xdotool getwindowname "$active" 2> /dev/null)" = "Discard your feedback?" ]
}
within 100 question_in_front \
    || fail "the second launch left \"$(xdotool getwindowname "$(xdotool getactivewindow)")\" in front, not the question"
kill -0 "$program_pid" 2> /dev/null || fail "the second launch ended the program"
echo "A second launch while the quit asked brought the question forward and left with success."

# The quit goes on as before the launch: a termination signal answers for the user, and the program ends with the
# user's own Dock back.
kill -TERM "$program_pid"
program_ends_with_success "after SIGTERM while the question was open"
logged | grep -q "berthix.restore termination.completed" || fail "the quit did not restore:"$'\n'"$(logged)"
users_dock_is_back
echo "The program then ended with the user's own Dock."
