// Holds the quick well-formedness check against expat: for any bytes, cut into pieces of sizes the input chooses,
// a text the check calls well-formed must be one that expat, as the loader runs it, accepts. Cut in any way, the
// text must also get the same answer as when it is checked whole. A disagreement stops the run.
//
// Random bytes are seldom a whole document, so each input is also tried as the content of a root element and as an
// attribute value, where far more of them are well-formed and so put the check's "yes" to the test.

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

namespace {

void check(const std::string& text, std::size_t piece)
{
    WellFormedStream stream;
    for (std::size_t offset = 0; offset < text.size(); offset += piece)
        stream.add(text.data() + offset, std::min(piece, text.size() - offset));
    const bool streamed = stream.finish();
    const bool whole = vorsel::detail::isCertainlyWellFormed(text.data(), text.size());
    if (streamed != whole) {
        std::fprintf(stderr, "pieces of %zu: %d, whole: %d\n", piece, streamed, whole);
        std::abort();
    }
    if (!whole)
        return;
    try {
        vorsel::detail::checkWithExpat(text.data(), text.size(), "fuzz.xml");
    } catch (const DatabaseError& error) {
        std::fprintf(stderr, "the quick check took a text that expat refuses: %s (line %ld)\n", error.reason().c_str(),
                     error.line());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The last byte chooses the pieces: 0 the whole text, else a piece size from 1 byte up. So a database file that
    // ends in a line end, as the load fuzzer's seeds do, is checked whole but for that line end in pieces of 11.
    const std::uint8_t choice = data[size - 1];
    const std::size_t length = size - 1;
    const std::size_t piece
        = choice == 0 ? std::max<std::size_t>(length, 1) : std::size_t(choice % 64) + 1 + (choice >= 192 ? 4096 : 0);
    const std::string text(reinterpret_cast<const char*>(data), length);
    check(text, piece);
    check("<r>" + text + "</r>", piece);
    check("<r a=\"" + text + "\"/>", piece);
    return 0;
}
