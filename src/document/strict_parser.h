#pragma once

#include "document/file_access.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorsel::detail {

// Builds the tree of a UTF-8 document after the quick check or expat has found it well-formed and nested at most
// kMaxNestingDepth levels deep. Whitespace-only text is dropped, nothing is validated, no external entity or external
// DTD is ever read, and a reference to an entity that is not declared is an error. Internal entities are expanded as
// XML defines, within expat's limits on amplification. Throws DatabaseError (Load) with the parser's reason and line,
// naming `path`.
std::unique_ptr<pugi::xml_document> parseStrictly(ParseBuffer buffer, const std::string& path);

// The same for a UTF-8 buffer just read whole from the open file `descriptor`: while pugixml builds the tree from the
// buffer, the file, read again, is checked on a second thread (by the quick check, and by expat when that is unsure);
// nothing is returned before both are done. A file whose two reads differ is refused: `bufferHash` is the buffer's
// ContentHasher result, taken before the parse changes it.
std::unique_ptr<pugi::xml_document> parseFileStrictly(ParseBuffer buffer, std::uint64_t bufferHash, int descriptor,
                                                      const std::string& path);

// Expat's pass over the whole text, as the loader runs it before a tree is built; throws DatabaseError (Load) with
// its reason and line. Left open for the fuzzer that holds our quick check against it.
void checkWithExpat(const char* data, std::size_t size, const std::string& path);

} // namespace vorsel::detail
