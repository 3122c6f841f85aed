#pragma once

#include "files/atomic_write.h"

#include <optional>
#include <string>

namespace vorsel {

// Who holds a database open, as its lock file says.
struct LockOwner
{
    std::string host;
    long long processId = 0;
    std::string user;
    std::string since; // when the file was opened, in ISO 8601 UTC ("2026-03-05T09:07:02.123Z"), or empty
    // When the process started, as "BOOT-ID/TICKS": with the host and the process id it names one process for good,
    // also after its id has been given to another. Empty in locks that do not say it.
    std::string started;
};

enum class LockVerdict {
    Free, // no lock
    Own, // this process's
    Stale, // a process of this host that has ended
    Held, // a running process of this host, or any process of another host, whose state cannot be known
    Untrusted, // something stands at the lock's name that is not a lock (a link, a folder, a FIFO, a huge or
               // garbled file): someone may hold the file, and nothing may be written through it
};

struct LockState
{
    LockVerdict verdict = LockVerdict::Free;
    std::optional<LockOwner> owner; // for Own, Stale and Held
};

// The lock file of a database: ".NAME.vorsel-lock" beside it, NAME being the file's own name (the name a link leads
// to, so that two names of one database share one lock). It tells other copies of the program that someone has the
// database open; it is advice, not a barrier.
std::string lockFilePath(const std::string& databasePath);

// The side file whose advisory lock a save holds from its check for another version through the rename:
// ".NAME.vorsel-save" beside the file the database name stands for.
std::string saveLockFilePath(const std::string& databasePath);

// This computer's name, as locks give it.
std::string thisHost();
LockOwner currentLockOwner();
// The owner a lock text names, or nothing when it names none.
std::optional<LockOwner> parseLockText(const std::string& text);
std::string lockText(const LockOwner& owner);
// What stands at `lockPath`, read without following a link, and judged.
LockState inspectLock(const std::string& lockPath);
LockVerdict judgeLock(const LockOwner& owner);

// The one lock this process holds, on the open database.
class DatabaseLock
{
public:
    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Releases a lock held on another database, then writes this process's lock beside `databasePath` unless the
    // lock there is another running copy's or cannot be trusted: a copy that opens a file "anyway" leaves the
    // other's lock in place, so that the first copy stays protected and a third one is asked too. The lock is
    // written under a fresh name and renamed into place, replacing a stale lock or a link, never writing through
    // one. A folder where no lock can be written is no reason to refuse the database: then no lock is held.
    void take(const std::string& databasePath);
    // Removes the lock file when it is still the very file this process wrote.
    void release();
    // The lock file held, or empty text.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    WrittenFile m_written;
};

} // namespace vorsel
