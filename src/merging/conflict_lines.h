#pragma once

#include "document/version_merge.h"
#include "language/messages.h"

#include <string>
#include <vector>

namespace vorsel {

// One conflict as a line of the question about another version, in the language of `texts`, UTF-8. Long values
// are cut short with an ellipsis.
std::string conflictLine(const MergeConflict& conflict, const MessageTexts& texts);

// The lines of all listed conflicts, and one more that says how many are not listed, if any.
std::vector<std::string> conflictLines(const MergeOutcome& outcome, const MessageTexts& texts);

} // namespace vorsel
