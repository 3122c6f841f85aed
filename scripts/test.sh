#!/usr/bin/env bash
# Builds and runs every test twice: a plain build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer so that a memory error fails the run; checks the install rule and the Debian package;
# then fuzzes the loader and the quick well-formedness check for a minute. Prints how long each phase took.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8

timings=()
phase() { # NAME COMMAND...: runs COMMAND and keeps the seconds it took under NAME
    local name="$1" start=$SECONDS
    shift
    "$@"
    timings+=("$(printf '%-28s %5d s' "$name" $((SECONDS - start)))")
}
report() {
    echo "Phase times:"
    printf '  %s\n' "${timings[@]}"
    printf '  %-28s %5d s\n' total "$SECONDS"
}
trap report EXIT

phase "packages" "$root/scripts/install-deps.sh"

phase "configure" cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
phase "build" cmake --build "$root/build/test" -j "$jobs"
phase "test" ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"
# The install rule and the Debian package of the program just tested: validation, --version, and the unpacked
# package opening a database from its command line.
phase "install rule and package" "$root/scripts/check-package.sh" "$root/build/test"

phase "configure (sanitizers)" cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DVORSEL_SANITIZE=ON \
    -DVORSEL_BUILD_BENCH=OFF
phase "build (sanitizers)" cmake --build "$root/build/sanitize" -j "$jobs"
phase "test (sanitizers)" env UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs"

# The loader under libFuzzer for a minute: a crash, a leak or a tree that does not survive a save fails the run.
phase "fuzz (build and 60 s)" "$root/scripts/fuzz.sh" 60
