# What the whole-program scripts under a virtual X server share. Sourced after the script has set `work` (its own
# temporary folder, holding `bin`), `root` (the host root inside it) and a `fail` that reports and exits; the
# program's process id is kept in `program_pid`.

# The stand-in Dock outlives the program, as the real one does; only programs of this run's folder are ended: those
# whose executable lies inside it (the root's stand-ins) and those started through its `bin` link (the program, the
# backend stand-in), whose executable is the build's. Each has ended when this returns.
end_programs_inside_work() {
    local proc command ended=()
    # No process started for each one looked at (one `find` reads every executable's link, the shell reads the first
    # arguments): with two for each, a loaded machine took seconds to clear up after every run.
    local -A inside=()
    while IFS= read -r proc; do
        inside[${proc%/exe}]=1
    done < <(find /proc/[0-9]*/exe -maxdepth 0 -lname "$work/*" 2> /dev/null || true)
    for proc in /proc/[0-9]*; do
        command=
        { read -r -d '' command < "$proc/cmdline"; } 2> /dev/null || true
        if [[ -n ${inside[$proc]:-} || $command == "$work"/* ]] && kill "${proc#/proc/}" 2> /dev/null; then
            ended+=("${proc#/proc/}")
        fi
    done
    local pid
    has_ended() { ! kill -0 "$pid" 2> /dev/null; }
    for pid in "${ended[@]}"; do
        within 50 has_ended || kill -KILL "$pid" 2> /dev/null
    done
    return 0
}

# Seeds the host root and keeps a copy of the user's own Dock, for users_dock_is_back to compare with.
seed_root_keeping_users_dock() {
    "$work/bin/berthix-host-root" "$root" > /dev/null || fail "the host root could not be seeded"
    users_dock=$(find "$root/Users" -path '*/Library/Preferences/com.apple.dock.plist' | head -n 1)
    [ -n "$users_dock" ] || fail "the seeded root holds no Dock preferences"
    cp "$users_dock" "$work/users-dock.plist"
}

users_dock_is_back() {
    plistutil -i "$work/users-dock.plist" -f xml -o "$work/users-dock.xml"
    plistutil -i "$users_dock" -f xml -o "$work/dock-after.xml"
    cmp -s "$work/users-dock.xml" "$work/dock-after.xml" \
        || fail "the Dock is not the user's own after the quit:"$'\n'"$(diff "$work/users-dock.xml" "$work/dock-after.xml")"
}

logged() { cat "$root"/Users/*/Library/*/Berthix/Diagnostics/Logs/*.log 2> /dev/null || true; }

# A fail-safe against a hang, not a time the program must keep: a first start on a busy machine is slow. The check,
# retried for up to the given tenths of a second.
within() {
    local tenths=$1 tenth
    shift
    for ((tenth = 0; tenth < tenths; tenth++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# The program's windows, by their titles (a pattern matched whole), that show now: without a window manager they are
# where the program puts them.
windows_showing() {
    xdotool search --all --onlyvisible --pid "$program_pid" --name "^$1\$" 2> /dev/null || true
}
showing() { [ -n "$(windows_showing "$1")" ]; }

# The first of them once one shows, or nothing when none has after 300 looks a tenth of a second apart. xdotool's own
# wait looks only every half second, which each step of a run would pay.
program_window() {
    within 300 showing "$1" && windows_showing "$1" | head -n 1
    return 0
}

# A command chosen from the keyboard through the command palette (Ctrl+K, titled `$1`): its name `$2` typed and Return
# pressed until the window `$3` it opens shows. The palette chooses once its list has caught up with the typing; a
# Return before that finds nothing to choose, so Return is pressed again while the palette still shows.
choose_in_palette() {
    local palette_title=$1 command=$2 opens=$3
    xdotool key --clearmodifiers ctrl+k
    [ -n "$(program_window "$palette_title")" ] || fail "Ctrl+K opened no \"$palette_title\""
    xdotool type --delay 20 "$command"
    chooses() { showing "$palette_title" && xdotool key --clearmodifiers Return; within 20 showing "$opens"; }
    within 10 chooses || fail "\"$command\" in the \"$palette_title\" opened no \"$opens\""
}

# Starts the program on the root and waits for its main window; `$1` is the start of this run it is (the log counts
# them).
start_program() {
    local starts=$1
    BERTHIX_HOST_ROOT="$root" "$work/bin/Berthix" >> "$work/program.log" 2>&1 &
    program_pid=$!
    started() { [ "$(logged | grep -c "berthix.lifecycle start.completed")" -ge "$starts" ]; }
    started_or_ended() { started || ! kill -0 "$program_pid" 2> /dev/null; }
    within 1200 started_or_ended || fail "start $starts did not complete"
    kill -0 "$program_pid" 2> /dev/null || fail "the program ended before start $starts completed"
    window=$(program_window Berthix)
    [ -n "$window" ] || fail "the main window \"Berthix\" did not show at start $starts"
}

# Waits for the program to end by itself, which must be with success; `$1` says after what.
program_ends_with_success() {
    ended() { ! kill -0 "$program_pid" 2> /dev/null; }
    within 600 ended || fail "the program did not end $1"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status $1"
}
