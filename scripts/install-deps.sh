#!/usr/bin/env bash
# The single list of Debian packages the project needs to build, test, benchmark and run.
# Idempotent: installs only what is missing, and refreshes the package lists once when it has to.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config clang clang-format
    # Qt 6 and coroutines
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qcoro-qt6-dev
    libgl-dev libxkbcommon-dev
    # the X connection the application reads the window manager's close requests from
    libxcb1-dev
    # Qt's own words (file choosers, key names) in the application's languages
    qt6-translations-l10n
    # the HTTP client
    libcurl4-openssl-dev
    # storage, property lists, keychain, packages, HTTP test server
    libsqlitecpp-dev libsqlite3-dev libplist-dev libplist-utils qtkeychain-qt6-dev libzip-dev libcpp-httplib-dev
    # extended attributes for custom file icons
    libattr1-dev attr
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # running widgets and the keychain headless
    xvfb xauth dbus dbus-x11 gnome-keyring
    # driving and photographing the program under a virtual X server (with a window manager), and reading what it left
    # behind
    xdotool openbox wmctrl imagemagick sqlite3 libxml2-utils
    # fonts for offscreen rendering; the CJK face draws the languages Inter has no glyphs for (Japanese, Chinese,
    # Korean), which the language picker names in their own script
    fonts-inter fonts-dejavu-core fonts-wqy-microhei
    # the symbols of the UI kit
    breeze-icon-theme
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
