#!/bin/sh
# Runs a test program on a private session bus with a freshly unlocked gnome-keyring, in a temporary home: the
# user's own keyring and bus are never touched. Bounded, so that a keyring that never answers fails the test, and
# the keyring is stopped with the bus.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
status=0
timeout --kill-after=5 120 dbus-run-session -- sh -c '
    printf "berthix-tests" | gnome-keyring-daemon --foreground --unlock --components=secrets > /dev/null 2>&1 &
    keyring=$!
    ready=no
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2> /dev/null | grep -q "boolean true"; then
            ready=yes
            break
        fi
        sleep 0.1
    done
    status=1
    if [ "$ready" = yes ]; then
        "$@" && status=0 || status=$?
    else
        echo "with-keyring: the keyring did not start" >&2
    fi
    kill "$keyring" 2> /dev/null || true
    wait "$keyring" 2> /dev/null || true
    exit "$status"' with-keyring "$@" || status=$?
exit "$status"
