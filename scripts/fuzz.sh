#!/usr/bin/env bash
# Builds the libFuzzer target for loading a database (clang with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs it for the given number of seconds (60 by default) from the corpus in fuzz/corpus. A crash, a leak or a tree
# that does not survive saving and loading again fails the run; the input that did it is left in build/fuzz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/install-deps.sh"

cmake -S "$root/fuzz" -B "$root/build/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc)"

# New inputs go to a corpus of the build's own; the project's corpus only seeds it.
mkdir -p "$root/build/fuzz/corpus"
cd "$root/build/fuzz"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./load_database_fuzzer -max_total_time="$seconds" -timeout=20 \
    -dict="$root/fuzz/xml.dict" -print_final_stats=1 corpus "$root/fuzz/corpus"
