#pragma once

#include "files/atomic_write.h"

#include <cstddef>
#include <string>

namespace vorsel {

// Files the program names by itself beside a database (a lock, a stocktake...). Anyone who may write the folder may
// have put something at such a name, so they are only read when they are regular files of a sensible size, never
// through a link, and only removed when they are still the very file this program wrote.

struct SideFileRead
{
    enum class State {
        Missing, // nothing stands at the name
        Read, // a regular file, whole in `contents`
        Untrusted, // a link, a folder, a FIFO, a device, a file larger than asked for, or one that cannot be read
    };
    State state = State::Missing;
    std::string contents;
};

// Reads the file at `path` when it is a regular file of at most `maxSize` bytes. Never follows a link at the name,
// never waits on a FIFO.
SideFileRead readSideFile(const std::string& path, std::size_t maxSize);

// Removes the file at `path` when the name still stands for the file `written` (same device and inode, as lstat()
// sees the name itself). Returns whether it was removed.
bool removeSideFileIfSame(const std::string& path, const WrittenFile& written);

// Whether the name still stands for the file `written`.
bool sideFileIsSame(const std::string& path, const WrittenFile& written);

} // namespace vorsel
