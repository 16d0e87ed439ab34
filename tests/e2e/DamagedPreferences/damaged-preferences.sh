#!/usr/bin/env bash
# A preferences file damaged while the program was away: the start sets it aside, logs it although the log did not
# exist yet, and tells the user once, in a note over the main window; the next start, which finds no damaged file,
# tells nothing and leaves the window to the user. Run under a virtual X server, typing as a person does.
# Usage: damaged-preferences.sh <build dir> <source dir>. Each step that fails says which one it was.
set -euo pipefail
# shellcheck source=../lib/start-under-x.sh
source "$(dirname "$0")/../lib/start-under-x.sh"
root="$work/host-root"

note_title="Preferences Reset"
seed_root_keeping_users_dock
preferences_folder=$(dirname "$users_dock")
printf 'bplist00 cut short' > "$preferences_folder/com.tzv.corvane.berthix.plist"

end_program() {
    kill -TERM "$program_pid"
    program_ends_with_success "after SIGTERM"
}

start_program 1
note=$(program_window "$note_title")
[ -n "$note" ] || fail "the start that set the preferences aside showed no \"$note_title\" note"
logged | grep -q "host.preferences preferences.damaged.set_aside" || fail "the set-aside is not in the log"
ls "$preferences_folder"/com.tzv.corvane.berthix.plist.damaged-* > /dev/null 2>&1 \
    || fail "the damaged file was not kept beside the preferences"
echo "The start told of the damaged preferences."
# The note holds the keys; Return closes it and gives the window back.
timeout 30 xdotool windowfocus --sync "$note" || fail "the note could not be focused"
xdotool key --clearmodifiers Return
note_closed() { ! showing "$note_title"; }
within 100 note_closed || fail "Return did not close the note"
end_program

start_program 2
timeout 30 xdotool windowfocus --sync "$window" || fail "the main window could not be focused at the next start"
# Ctrl+K reaches the window, so nothing stands over it; by then any note of the start would show.
xdotool key --clearmodifiers ctrl+k
[ -n "$(program_window "Command Palette")" ] || fail "Ctrl+K opened no command palette at the next start"
! showing "$note_title" || fail "the next start told of the damaged preferences again"
echo "The next start told nothing."
xdotool key --clearmodifiers Escape
end_program
