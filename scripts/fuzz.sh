#!/usr/bin/env bash
# Builds the libFuzzer targets (clang with AddressSanitizer and UndefinedBehaviorSanitizer) and runs them from the
# corpus in fuzz/corpus for the given number of seconds (60 by default), shared two to one: loading a database, then
# the quick well-formedness check held against expat. A crash, a leak, a tree that does not survive saving and loading
# again, or a text the quick check takes and expat refuses fails the run; the input that did it is left in build/fuzz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/install-deps.sh"

cmake -S "$root/fuzz" -B "$root/build/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc)"

# New inputs go to corpora of the build's own; the project's corpus only seeds them.
mkdir -p "$root/build/fuzz/corpus" "$root/build/fuzz/check_corpus"
cd "$root/build/fuzz"
load_seconds=$((seconds * 2 / 3))
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./load_database_fuzzer -max_total_time="$load_seconds" -timeout=20 \
    -dict="$root/fuzz/xml.dict" -print_final_stats=1 corpus "$root/fuzz/corpus"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./well_formed_check_fuzzer \
    -max_total_time="$((seconds - load_seconds))" -timeout=20 -dict="$root/fuzz/xml.dict" -print_final_stats=1 \
    check_corpus "$root/fuzz/corpus"
