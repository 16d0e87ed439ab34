#!/usr/bin/env bash
# Starts the application against a demo host root in the build tree, seeding the root when there is none.
set -euo pipefail
build_dir=${1:-build}
root="$(cd "$build_dir" && pwd)/demo-host-root"

if [ ! -d "$root" ]; then
    # A root left half-built would be taken for a whole one next time.
    if ! "$build_dir/bin/berthix-host-root" "$root" > /dev/null; then
        rm -rf "$root"
        exit 1
    fi
    echo "Seeded a demo host root at $root"
else
    echo "Using the demo host root at $root"
fi
export BERTHIX_HOST_ROOT="$root"

if [ ! -x "$build_dir/bin/Berthix" ]; then
    echo "There is no application window in this build: the libraries and the demo host root are ready."
    exit 0
fi

# The backend stand-in serves the root beside the application and stops with it; the application finds it through
# the address file the stand-in writes into the root.
rm -f "$root/var/run/backend.url"
"$build_dir/bin/berthix-backend" "$root" > /dev/null &
backend_pid=$!
trap 'kill "$backend_pid" 2> /dev/null; wait "$backend_pid" 2> /dev/null' EXIT
for _ in $(seq 100); do
    [ -s "$root/var/run/backend.url" ] && break
    kill -0 "$backend_pid" 2> /dev/null || { echo "The backend stand-in did not start." >&2; exit 1; }
    sleep 0.1
done

# Sessions are kept in the desktop's keyring. Without a session bus (a bare terminal, a container) the program gets a
# private bus with a keyring of its own for this run, under a random password, gone when the program ends; a desktop
# session keeps using its own keyring.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session > /dev/null \
    && command -v gnome-keyring-daemon > /dev/null; then
    keyring_home=$(mktemp -d)
    trap 'kill "$backend_pid" 2> /dev/null; wait "$backend_pid" 2> /dev/null; rm -rf "$keyring_home"' EXIT
    mkdir -p "$keyring_home/run" && chmod 700 "$keyring_home/run"
    XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run" dbus-run-session -- sh -c '
        head -c 24 /dev/urandom | base64 | gnome-keyring-daemon --foreground --unlock --components=secrets \
            > /dev/null 2>&1 &
        keyring=$!
        for _ in $(seq 100); do
            dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2> /dev/null \
                | grep -q "boolean true" && break
            sleep 0.1
        done
        "$0"
        status=$?
        kill "$keyring" 2> /dev/null
        exit "$status"' "$build_dir/bin/Berthix"
else
    "$build_dir/bin/Berthix"
fi
