# The start every whole-program script under a virtual X server shares, sourced first with the script's own arguments
# (<build dir> <source dir>). The script runs again inside xvfb-run; then it has `build_dir`, `source_dir`, its own
# temporary folder `work` holding the build's `bin`, the steps of program-under-x.sh, a `fail` that reports the
# program's log (a script may define its own, or keep the screen at a failure), a window manager to start, and a
# clean-up at its exit that ends what it started: the program (`program_pid`), the backend stand-in (`backend_pid`),
# the window manager (`window_manager_pid`) and every program run from `work`.
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

# With a session bus of its own, ended with it: without one, the first program that asks for a bus under X starts one
# for the display (dbus-launch --autolaunch) that outlives the script. The keyring that bus starts keeps its files in
# a data folder of the script's own: a keyring of the user's would ask to be unlocked at the program's first start.
if [ -z "${BERTHIX_SCRIPT_UNDER_X:-}" ]; then
    data_home=$(mktemp -d)
    exec env BERTHIX_SCRIPT_UNDER_X=1 BERTHIX_SCRIPT_DATA_HOME="$data_home" XDG_DATA_HOME="$data_home" \
        xvfb-run -a -e /dev/stderr -s "-screen 0 1600x1000x24" dbus-run-session -- "$0" "$@"
fi
# The programs the script starts are not scripts under X themselves.
unset BERTHIX_SCRIPT_UNDER_X
data_home=$BERTHIX_SCRIPT_DATA_HOME
unset BERTHIX_SCRIPT_DATA_HOME

work=$(mktemp -d)
program_pid=""
backend_pid=""
window_manager_pid=""
# Every step runs whatever came before it: a process that has ended already is no reason to leave the rest running.
cleanup() {
    set +e
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2> /dev/null
    [ -n "$backend_pid" ] && kill "$backend_pid" 2> /dev/null
    [ -n "$window_manager_pid" ] && kill "$window_manager_pid" 2> /dev/null
    end_programs_inside_work
    rm -rf "$work" "$data_home"
}
trap cleanup EXIT
ln -s "$build_dir/bin" "$work/bin"
# The program draws on the virtual screen.
unset QT_QPA_PLATFORM
# Fontconfig keeps its caches for the whole process on purpose; the leak checker is told so.
export LSAN_OPTIONS="suppressions=$source_dir/tests/e2e/FirstRun/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# shellcheck source=program-under-x.sh
source "$source_dir/tests/e2e/lib/program-under-x.sh"

fail() {
    echo "FAILED: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
    exit 1
}

# A script run in several languages says in which one a step failed (`language`) and keeps the screen as it was then
# at build/artifacts/<name>.png, for CI to keep.
keep_screen_at_failure() {
    shot="$build_dir/artifacts/$1.png"
    mkdir -p "$(dirname "$shot")"
    rm -f "$shot"
    fail() {
        echo "FAILED ($language): $*" >&2
        [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
        import -window root "$shot" 2> /dev/null || true
        exit 1
    }
}

# Keys and activation go where the window manager puts them, as on a desktop.
start_window_manager() {
    openbox > /dev/null 2>&1 &
    window_manager_pid=$!
    within 100 xdotool get_desktop > /dev/null 2>&1 || fail "openbox did not take the screen"
}
