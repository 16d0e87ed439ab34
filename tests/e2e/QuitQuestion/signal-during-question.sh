#!/usr/bin/env bash
# A termination signal while the user's own quit asks "Discard your feedback?": nobody is there to answer, so the
# program ends by itself, with success, and the user's own Dock is back; and while the quit's own failure asks to try
# again or return: the program ends by itself, with success. Run under a virtual X server, typing as a person does. Usage: signal-during-question.sh <build dir> <source dir>. Each step that fails says which one it was.
set -euo pipefail
# shellcheck source=../lib/start-under-x.sh
source "$(dirname "$0")/../lib/start-under-x.sh"
root="$work/host-root"

seed_root_keeping_users_dock

# Starts the program on the root (the given start of this run) and focuses its main window.
start_focused_program() {
    start_program "$1"
    xdotool windowfocus --sync "$window" || fail "the main window could not be focused"
}

# SIGTERM while the named question is open: nobody answers it, and the program ends by itself, with success.
signal_while_open() {
    kill -TERM "$program_pid"
    program_ends_with_success "after SIGTERM while \"$1\" was open"
    echo "SIGTERM ended the program while \"$1\" was open."
}

start_focused_program 1
# Help › Send Feedback through the command palette; the feedback page opens with the keyboard in its message.
choose_in_palette "Command Palette" "Send Feedback" Feedback
xdotool type --delay 20 "Half a thought"
# The user's own quit asks before the typed text is lost.
xdotool key --clearmodifiers ctrl+q
[ -n "$(program_window "Discard your feedback[?]")" ] || fail "Ctrl+Q with unsent feedback did not ask"
signal_while_open "Discard your feedback?"

log=$(logged)
grep -q "berthix.restore termination.completed" <<< "$log" || fail "the quit did not restore:"$'\n'"$log"
users_dock_is_back
echo "The user's own Dock is back."

# The user's own quit meets a Dock it cannot write: its window offers to try again or return. A signal then tries
# the restore once more, logs what it could not put back, and ends.
start_focused_program 2
touch "$root/var/control/defaults.fail"
xdotool key --clearmodifiers ctrl+q
quit_failed() { logged | grep -q "berthix.restore termination.failed"; }
within 600 quit_failed || fail "Ctrl+Q with an unwritable Dock did not fail"
[ -n "$(program_window "Restoring Your Dock")" ] || fail "the failed quit showed no \"Restoring Your Dock\" window"
signal_while_open "Restoring Your Dock"
logged | grep -q "berthix.restore termination.left_unrestored" || fail "the signal's quit did not log what it left"
