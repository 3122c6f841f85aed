// Holds the quick well-formedness check against expat: for any bytes, cut into pieces of sizes the input chooses,
// a text the check calls well-formed must be one that expat, as the loader runs it, accepts. Cut in any way, the
// text must also get the same answer as when it is checked whole. A disagreement stops the run.

#include "document/database_error.h"
#include "document/strict_parser.h"
#include "document/well_formed_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using vorsel::DatabaseError;
using vorsel::detail::WellFormedStream;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the pieces: 0 the whole text, else a piece size from 1 byte up.
    const std::size_t piece = data[0] == 0 ? size : std::size_t(data[0] % 64) + 1 + (data[0] >= 192 ? 4096 : 0);
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    WellFormedStream stream;
    for (std::size_t offset = 0; offset < length; offset += piece)
        stream.add(text + offset, std::min(piece, length - offset));
    const bool streamed = stream.finish();
    const bool whole = vorsel::detail::isCertainlyWellFormed(text, length);
    if (streamed != whole) {
        std::fprintf(stderr, "pieces of %zu: %d, whole: %d\n", piece, streamed, whole);
        std::abort();
    }
    if (!whole)
        return 0;
    try {
        vorsel::detail::checkWithExpat(text, length, "fuzz.xml");
    } catch (const DatabaseError& error) {
        std::fprintf(stderr, "the quick check took a text that expat refuses: %s (line %ld)\n", error.reason().c_str(),
                     error.line());
        std::abort();
    }
    return 0;
}
