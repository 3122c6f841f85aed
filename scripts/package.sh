#!/usr/bin/env bash
# Builds the Debian package of the application into build/package/ with CPack: the program, its desktop entry, icons
# and AppStream metadata under /usr, the dependencies found by dpkg-shlibdeps, the version from CMakeLists.txt.
# With a build folder as argument (one configured from this source tree), its program is packaged instead of a fresh
# Release build: CI packages the binary it has just tested.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
out="$root/build/package"

build="${1:-}"
if [ -z "$build" ]; then
    build="$root/build/release-package"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORSEL_BUILD_TESTS=OFF -DVORSEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target vorsel -j "$(nproc)"

mkdir -p "$out"
rm -f "$out"/vorsel_*.deb
# Only the program's own install rule: the test folder has nothing to install.
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
ls "$out"/vorsel_*.deb
