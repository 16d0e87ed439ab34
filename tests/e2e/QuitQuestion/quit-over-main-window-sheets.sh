#!/usr/bin/env bash
# A sheet or a question open on the main window blocks that window, its menu bar and every shortcut of it. Ctrl+Q must
# still end the program from there, with success and the user's own Dock back, after a click on the blocked window,
# which must leave the keys with the sheet; so must the window manager's close of the main window (its title bar's close
# button), which Qt drops for a blocked window. In English Ctrl+Q comes over the New Profile sheet, whose name the user
# typed; in German over the question of File › Delete Profile, after a profile made through that sheet; in French the
# window manager closes the main window under that sheet. One start per language, under a virtual X server with a
# window manager, typing as a person does. Usage:
# quit-over-main-window-sheets.sh <build dir> <source dir>. Each step that fails says which one it was.
set -euo pipefail
# shellcheck source=../lib/start-under-x.sh
source "$(dirname "$0")/../lib/start-under-x.sh"
root=""

keep_screen_at_failure quit-over-main-window-sheets
language="window manager"
start_window_manager

gone() { ! showing "$1"; }

# A click on the main window beside the sheet, in its sidebar below the profiles: the window manager makes the main
# window active, and the keys must go back to the sheet whose title matches `$1`. The click follows the move on the
# one connection, so it lands where the pointer went; waiting for the pointer to move would wait in vain when it is
# there already, as it is from the second start on.
click_beside() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 150)) $((Y + HEIGHT - 200)) click 1
    focused() { xdotool getwindowfocus getwindowname 2> /dev/null | grep -q "^$1\$"; }
    within 50 focused "$1" || fail "a click on the main window left the keys away from \"$1\""
}

# One language's road, on a root of its own; `quit_by` is "ctrl+q" or "close" (the window manager's close of the main
# window), `quit_over` is "sheet" or "question".
quit_over_main_window() {
    language=$1
    local quit_by=$2 quit_over=$3 new_title=$4 palette_title=${5:-} delete_command=${6:-} delete_title=${7:-}
    local how="Ctrl+Q"
    [ "$quit_by" = close ] && how="the window manager's close"
    quit() {
        if [ "$quit_by" = close ]; then
            wmctrl -i -c "$window" || fail "the window manager was not asked to close the main window"
        else
            xdotool key --clearmodifiers ctrl+q
        fi
    }
    root="$work/host-root-$language"
    seed_root_keeping_users_dock
    LANGUAGE="$language" LANG="$language.UTF-8" start_program 1
    xdotool windowactivate --sync "$window" || fail "the main window could not be activated"

    xdotool key --clearmodifiers ctrl+n
    [ -n "$(program_window "$new_title")" ] || fail "Ctrl+N opened no \"$new_title\" sheet"
    click_beside "$new_title"
    # The name field, its proposal chosen whole, takes the typing.
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "Travel"
    if [ "$quit_over" = sheet ]; then
        import -window root "$shot" 2> /dev/null || true
        quit
        program_ends_with_success "after $how over the \"$new_title\" sheet"
        ! grep -rqa "Travel" "$root/Users" || fail "the quit created the profile the sheet was naming"
    else
        xdotool key --clearmodifiers Return
        within 100 gone "$new_title" || fail "Return did not create the profile"
        # File › Delete Profile through the command palette.
        choose_in_palette "$palette_title" "$delete_command" "$delete_title"
        click_beside "$delete_title"
        import -window root "$shot" 2> /dev/null || true
        quit
        program_ends_with_success "after $how over the question \"$delete_title\""
        grep -rqa "Travel" "$root/Users" || fail "the quit deleted the profile the question asked about"
    fi
    logged | grep -q "berthix.restore termination.completed" || fail "the quit did not restore:"$'\n'"$(logged)"
    users_dock_is_back
    echo "$language: $how over the $quit_over on the main window, after a click on the window, ended the program."
}

# xdotool types no "ö" on the virtual keyboard, and its search matches the titles byte by byte: the palette finds
# "Profil löschen" from its start, and the question "„Travel“ löschen?" by its letters that are ASCII.
quit_over_main_window en_US ctrl+q sheet "New Profile"
quit_over_main_window de_DE ctrl+q question "Neues Profil" "Befehlspalette" "Profil l" ".*Travel.* l.*schen[?]"
quit_over_main_window fr_FR close sheet "Nouveau profil"
