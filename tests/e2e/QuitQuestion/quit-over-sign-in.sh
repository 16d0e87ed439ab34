#!/usr/bin/env bash
# A signed-out "Send Feedback" puts the sign-in page in the feedback page's place while the typed text waits. Quitting
# from there must ask "Discard your feedback?" on the support window, as it does over the feedback page: Ctrl+Q asks and
# Escape keeps the text, closing the window asks and Escape keeps it, and Ctrl+Q answered with Return (Discard) ends the
# program, with success, and the user's own Dock back. Run in English and in German, under a virtual X server with a
# window manager, typing as a person does. Usage: quit-over-sign-in.sh <build dir> <source dir>. Each step that fails
# says which one it was.
set -euo pipefail
# shellcheck source=../lib/start-under-x.sh
source "$(dirname "$0")/../lib/start-under-x.sh"
root=""

keep_screen_at_failure quit-over-sign-in
language="window manager"
start_window_manager

# The question shows on the support window and nothing else has ended the program.
asks() {
    [ -n "$(program_window "$discard_title")" ] || fail "$1 over the sign-in page did not ask \"$discard_title\""
    kill -0 "$program_pid" 2> /dev/null || fail "$1 over the sign-in page ended the program without asking"
}

# Escape is the question's Keep Editing: the question goes, the sign-in page and the program stay.
keep_editing() {
    xdotool key --clearmodifiers Escape
    gone() { ! showing "$discard_title"; }
    within 300 gone || fail "Escape did not take the question away"
    [ -n "$(program_window "$sign_in_title")" ] || fail "keeping the text left the sign-in page"
    kill -0 "$program_pid" 2> /dev/null || fail "keeping the text ended the program"
}

# One language's whole road, on a root of its own.
quit_over_sign_in() {
    language=$1
    local palette_title=$2 palette_command=$3 feedback_title=$4 sign_in_title=$5 discard_title=$6
    root="$work/host-root-$language"
    seed_root_keeping_users_dock
    # The sign-in needs the backend stand-in, which writes where it listens into the root.
    "$work/bin/berthix-backend" "$root" > /dev/null 2>&1 &
    backend_pid=$!
    within 100 test -s "$root/var/run/backend.url" || fail "the backend stand-in did not start"

    LANGUAGE="$language" LANG="$language.UTF-8" start_program 1
    xdotool windowactivate --sync "$window" || fail "the main window could not be activated"

    # Help › Send Feedback through the command palette, then the message and, after Tab, its send button.
    choose_in_palette "$palette_title" "$palette_command" "$feedback_title"
    xdotool type --delay 20 "Half a thought"
    xdotool key --clearmodifiers Tab space
    [ -n "$(program_window "$sign_in_title")" ] || fail "sending signed out did not open \"$sign_in_title\""

    xdotool key --clearmodifiers ctrl+q
    asks "Ctrl+Q"
    keep_editing
    xdotool key --clearmodifiers alt+F4
    asks "Closing the window"
    keep_editing

    xdotool key --clearmodifiers ctrl+q
    asks "Ctrl+Q"
    xdotool key --clearmodifiers Return
    program_ends_with_success "after Discard"
    logged | grep -q "berthix.restore termination.completed" || fail "the quit did not restore:"$'\n'"$(logged)"
    users_dock_is_back
    kill "$backend_pid" 2> /dev/null
    wait "$backend_pid" 2> /dev/null || true
    backend_pid=""
    echo "$language: the quit over the sign-in page asked, kept the text twice, then discarded it and ended."
}

quit_over_sign_in en_US "Command Palette" "Send Feedback" "Feedback" "Sign In or Create an Account" "Discard your feedback[?]"
quit_over_sign_in de_DE "Befehlspalette" "Feedback senden" "Feedback" "Anmelden oder Account erstellen" "Feedback verwerfen[?]"
