#!/usr/bin/env bash
# Checks what the install rule and the Debian package deliver, on a build folder whose program and tests are built
# (scripts/test.sh passes its own):
# - the installed desktop entry and AppStream metadata pass desktop-file-validate and appstreamcli;
# - --version prints the version of CMakeLists.txt, and --help works without any display;
# - the package, unpacked with dpkg-deb into a temporary root whose bin folder is read-only, opens a database named on
#   its command line offscreen and lists its rooms (read by the probe library, see tests/package/), and at exit puts
#   its settings into the temporary XDG_CONFIG_HOME, leaving the read-only folder alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: check-package.sh BUILD}" && pwd)"
tmp="$(mktemp -d)"
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/install" >/dev/null
desktop-file-validate "$tmp/install/share/applications/org.example.Vorsel.desktop"
appstreamcli validate --no-net "$tmp/install/share/metainfo/org.example.Vorsel.metainfo.xml" >/dev/null
for size in 16 22 24 32 48 64 128 256; do
    test -s "$tmp/install/share/icons/hicolor/${size}x${size}/apps/vorsel.png"
done

version="$(sed -n 's/^project(Vorsel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
shown="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/install/bin/vorsel" --version)"
if [ "${shown##* }" != "$version" ]; then
    echo "--version printed '$shown', CMakeLists.txt says $version" >&2
    exit 1
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/install/bin/vorsel" --help | grep -q '\[FILE\]'

"$root/scripts/package.sh" "$build" >/dev/null
deb="$(ls "$root"/build/package/vorsel_"$version"_*.deb)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6'
dpkg-deb -x "$deb" "$tmp/root"
chmod a-w "$tmp/root/usr/bin"

# Rooms out of order: the open's ordering lists 10 before 20.
printf '%s\n' '<baza><room1 number="20" name="Lab" description="" person=""/><room2 number="10" name="Hall" description="" person=""/></baza>' \
    >"$tmp/db.xml"
mkdir -p "$tmp/home"
listed="$(cd "$tmp" && env -u DISPLAY HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
    XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen LD_PRELOAD="$build/tests/libvorsel_window_probe.so" \
    timeout 60 "$tmp/root/usr/bin/vorsel" db.xml)"
expected="$(printf '10 Hall ()\n20 Lab ()')"
if [ "$listed" != "$expected" ]; then
    printf 'the packaged program listed:\n%s\nexpected:\n%s\n' "$listed" "$expected" >&2
    exit 1
fi
grep -q '^Autosave=1' "$tmp/config/vorsel/settings.ini"
if [ -e "$tmp/root/usr/bin/settings.ini" ]; then
    echo "the packaged program wrote its settings beside itself" >&2
    exit 1
fi
echo "install rule and package checked"
