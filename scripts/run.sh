#!/usr/bin/env bash
# Builds the application and starts it. Without a display it runs under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVORSEL_BUILD_TESTS=OFF -DVORSEL_BUILD_BENCH=OFF
cmake --build "$root/build/release" --target vorsel -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/release/vorsel"
fi
exec "$root/build/release/vorsel"
