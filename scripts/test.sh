#!/usr/bin/env bash
# Builds and runs every test twice: against the plain library, then against the library built under AddressSanitizer
# and UndefinedBehaviorSanitizer so that a memory error fails the run; checks the install rule and the Debian package;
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

# One build holds the library twice, plainly (RelWithDebInfo) and under the sanitizers (unoptimised, as a Debug build
# has it), and links the tests, compiled once, with each. Line tables are all a failing test's backtrace needs.
phase "configure" cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DVORSEL_SANITIZED_TESTS=ON
phase "build" cmake --build "$root/build/test" -j "$jobs"
phase "test" ctest --test-dir "$root/build/test" --label-exclude sanitized --output-on-failure -j "$jobs"
# The install rule and the Debian package of the program just tested: validation, --version, and the unpacked
# package opening a database from its command line.
phase "install rule and package" "$root/scripts/check-package.sh" "$root/build/test"
phase "test (sanitizers)" ctest --test-dir "$root/build/test" --label-regex sanitized --output-on-failure -j "$jobs"

# The loader under libFuzzer for a minute: a crash, a leak or a tree that does not survive a save fails the run.
phase "fuzz (build and 60 s)" "$root/scripts/fuzz.sh" 60
