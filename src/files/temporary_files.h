#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vorsel::detail {

// A save writes the new contents into a temporary file beside the target and renames it over the target at the end.
// Temporary files are named
//     "." + key + "." + six random letters or digits + ".vorsel-tmp"
// where the key is the target's own name; where that would make the temporary name longer than the folder allows,
// the key is the beginning of the name followed by "~" and a hash of the whole name, so that every name that can be
// saved at all has a temporary name, and each database's temporaries can be told from those of another.
constexpr char kTemporarySuffix[] = ".vorsel-tmp";
constexpr std::size_t kTemporaryRandomLength = 6;

// The key of the temporary files of a target named `name` (no folder) in a folder whose names may have `nameMax`
// bytes.
std::string temporaryKey(const std::string& name, std::size_t nameMax);

// The longest name, in bytes, that the folder allows (255 where it does not tell).
std::size_t longestNameIn(const std::string& folder);

// The mkostemps() template of a temporary file for the target `name` in `folder`; the random part is "XXXXXX" and
// is followed by the suffix.
std::string temporaryTemplate(const std::string& folder, const std::string& name);

// Whether `entry` (a name in a folder) is a temporary file name with this key.
bool isTemporaryName(const std::string& entry, const std::string& key);

// Removes the temporary files of the target `name` in `folder` that no running save holds (a save locks its
// temporary file from its creation until it has been renamed), such as those a killed save left behind. Failures are ignored: what stays is
// removed by a later save.
void removeStaleTemporaries(const std::string& folder, const std::string& name);

// The same for the temporary files in `folder` of every target whose key `keyMatches` accepts, for folders where
// targets come and go under new names: a copy killed half-written leaves a temporary file that no later save of the
// same name would ever meet.
void removeStaleTemporariesWhere(const std::string& folder, const std::function<bool(const std::string&)>& keyMatches);

} // namespace vorsel::detail
