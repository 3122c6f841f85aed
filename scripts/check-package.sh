#!/usr/bin/env bash
# Checks what the install rule and the Debian package deliver, on a build folder whose program and tests are built
# (scripts/test.sh passes its own):
# - the installed desktop entry and AppStream metadata pass desktop-file-validate and appstreamcli;
# - the file type: after update-mime-database on the install prefix, a database and a foreign XML file get different
#   types (through GIO, as a desktop's file manager asks), and the desktop entry is registered for the database type
#   alone;
# - --version prints the version of CMakeLists.txt, and --help works without any display;
# - installed into a prefix that the user may write (run as root in CI), the program keeps its settings and backup
#   copies in the XDG folders and writes nothing beside itself;
# - the package, unpacked with dpkg-deb into a temporary root whose bin folder is read-only, opens a database named on
#   its command line offscreen and lists its rooms (read by the probe library, see tests/package/), and at exit puts
#   its settings into the temporary XDG_CONFIG_HOME, leaving the read-only folder alone;
# - lintian finds no error and no warning in the package.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: check-package.sh BUILD}" && pwd)"
tmp="$(mktemp -d)"
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail() {
    echo "check-package.sh: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$tmp/install" >/dev/null
share="$tmp/install/share"
desktop-file-validate "$share/applications/org.example.Vorsel.desktop"
appstreamcli validate --no-net "$share/metainfo/org.example.Vorsel.metainfo.xml" >/dev/null
for size in 16 22 24 32 48 64 128 256; do
    test -s "$share/icons/hicolor/${size}x${size}/apps/vorsel.png"
done
test -s "$share/man/man1/vorsel.1.gz"
test -s "$share/doc/vorsel/copyright"

# The file type, looked up as a GNOME desktop does (xdg-mime asks GIO there; elsewhere it may fall back to `file`,
# which knows nothing of shared-mime-info).
printf '%s\n' '<baza><room1 number="1" name="Hall" description="" person=""/></baza>' >"$tmp/inventory.xml"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<baza/>' >"$tmp/declared.xml"
printf '%s\n' '<id>7</id>' >"$tmp/foreign.xml"
printf '%s\n' '<?xml version="1.0"?>' '<bazaar><baza/></bazaar>' >"$tmp/foreign-declared.xml"
printf '%s\n' '<config>' '<baza/>' '</config>' >"$tmp/foreign-inside.xml"
update-mime-database "$share/mime" 2>/dev/null
update-desktop-database "$share/applications"
mkdir -p "$tmp/nothing"
as_desktop() {
    # The entry's TryExec must find the program, or GIO passes over the entry.
    env PATH="$tmp/install/bin:$PATH" XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$share:/usr/share" \
        XDG_DATA_HOME="$tmp/nothing" XDG_CONFIG_HOME="$tmp/nothing" XDG_CONFIG_DIRS="$tmp/nothing" "$@"
}
for file in inventory declared foreign foreign-declared foreign-inside; do
    type="$(as_desktop xdg-mime query filetype "$tmp/$file.xml")"
    case "$file" in
    inventory | declared) expected=application/x-vorsel-inventory+xml ;;
    *) expected=application/xml ;;
    esac
    [ "$type" = "$expected" ] || fail "$file.xml is $type, expected $expected"
done
# Read whole before matching: grep -q ends at the first match, and gio dying of the broken pipe would fail the
# pipeline under pipefail.
registered="$(as_desktop gio mime application/x-vorsel-inventory+xml)"
grep -q 'org.example.Vorsel.desktop' <<<"$registered" || fail "the desktop entry is not registered for its file type"
claimed="$(as_desktop gio mime application/xml)"
if grep -q 'org.example.Vorsel.desktop' <<<"$claimed"; then
    fail "the desktop entry claims every XML file"
fi

version="$(sed -n 's/^project(Vorsel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
shown="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/install/bin/vorsel" --version)"
if [ "${shown##* }" != "$version" ]; then
    fail "--version printed '$shown', CMakeLists.txt says $version"
fi
usage="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/install/bin/vorsel" --help)"
grep -q '\[FILE\]' <<<"$usage" || fail "--help does not show the command line"

# Rooms out of order: the open's ordering lists 10 before 20.
printf '%s\n' '<baza><room1 number="20" name="Lab" description="" person=""/><room2 number="10" name="Hall" description="" person=""/></baza>' \
    >"$tmp/db.xml"
expected="$(printf '10 Hall ()\n20 Lab ()')"
run_probe() { # PROGRAM NAME: runs PROGRAM on db.xml with the user folders under $tmp/NAME
    mkdir -p "$tmp/$2/home"
    chmod 700 "$tmp/$2/home"
    listed="$(cd "$tmp" && env -u DISPLAY HOME="$tmp/$2/home" XDG_CONFIG_HOME="$tmp/$2/config" \
        XDG_DATA_HOME="$tmp/$2/data" XDG_RUNTIME_DIR="$tmp/$2/home" QT_QPA_PLATFORM=offscreen \
        LD_PRELOAD="$build/tests/libvorsel_window_probe.so" timeout 60 "$1" db.xml)"
    if [ "$listed" != "$expected" ]; then
        printf 'the program %s listed:\n%s\nexpected:\n%s\n' "$1" "$listed" "$expected" >&2
        exit 1
    fi
}

# Installed into a prefix this user may write (root in CI): still the user's folders, with a backup copy on open.
mkdir -p "$tmp/installed/config/vorsel"
printf '[Other]\nBackup=1\nStart=0\n' >"$tmp/installed/config/vorsel/settings.ini"
run_probe "$tmp/install/bin/vorsel" installed
[ "$(ls -A "$tmp/install/bin")" = vorsel ] || fail "the installed program wrote beside itself: $(ls -A "$tmp/install/bin")"
grep -q '^Autosave=1' "$tmp/installed/config/vorsel/settings.ini" || fail "no settings in XDG_CONFIG_HOME"
ls "$tmp/installed/data/vorsel/backup/"*.xml >/dev/null || fail "no backup copy in XDG_DATA_HOME"

"$root/scripts/package.sh" "$build" >/dev/null
deb="$(ls "$root"/build/package/vorsel_"$version"-*_*.deb)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6'
dpkg-deb -x "$deb" "$tmp/root"
chmod a-w "$tmp/root/usr/bin"
run_probe "$tmp/root/usr/bin/vorsel" unpacked
grep -q '^Autosave=1' "$tmp/unpacked/config/vorsel/settings.ini"
if [ -e "$tmp/root/usr/bin/settings.ini" ]; then
    fail "the packaged program wrote its settings beside itself"
fi

# No error and no warning. The package carries its overrides, each explained, in packaging/lintian-overrides.
lintian --fail-on error,warning "$deb"
echo "install rule and package checked"
