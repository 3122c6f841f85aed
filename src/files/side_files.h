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

// An advisory lock (flock) on a small side file, for work that must not overlap across copies of the program. The
// file is made when missing, never through a link, and stays: removing it would let a copy that opened the old file
// and one that made a new one each hold "the" lock.
class SideFileLock
{
public:
    enum class Attempt {
        Taken,
        Busy, // another open file description holds it
        Unavailable, // the name stands for no regular file that can be opened or made (a link, a folder, no
                     // permission): there is nothing to serialise on
    };

    SideFileLock() = default;
    ~SideFileLock();
    SideFileLock(SideFileLock&& other) noexcept;
    SideFileLock& operator=(SideFileLock&& other) noexcept;
    SideFileLock(const SideFileLock&) = delete;
    SideFileLock& operator=(const SideFileLock&) = delete;

    // Takes the lock at `path` without waiting.
    Attempt tryTake(const std::string& path);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace vorsel
