#pragma once

#include "files/atomic_write.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vorsel {

// Who holds a database open, as its lock file says.
struct LockOwner
{
    QString host;
    qint64 processId = 0;
    QString user;
    QDateTime since;
    // When the process started, as "BOOT-ID/TICKS": with the host and the process id it names one process for good,
    // also after its id has been given to another. Empty in locks that do not say it.
    QString started;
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

// The lock file of a database: ".NAME.vorsel-lock" beside it, NAME being the file's own name. It tells other copies
// of the program that someone has the database open; it is advice, not a barrier.
QString lockFilePath(const QString& databasePath);

LockOwner currentLockOwner();
// The owner a lock text names, or nothing when it names none.
std::optional<LockOwner> parseLockText(const QByteArray& text);
// What stands at `lockPath`, read without following a link and judged.
LockState inspectLock(const QString& lockPath);
// The owner of a readable lock at `lockPath`.
std::optional<LockOwner> readLockFile(const QString& lockPath);
LockVerdict judgeLock(const LockOwner& owner);

// A lock field as it may be shown in a sentence: without control characters, and isolated, so that a right-to-left
// override in someone's user name cannot turn the rest of the sentence around.
QString isolatedLockField(const QString& field);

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
    void take(const QString& databasePath);
    // Removes the lock file when it is still the very file this process wrote.
    void release();
    // The lock file held, or empty text.
    QString path() const { return m_path; }

private:
    QString m_path;
    WrittenFile m_written;
};

} // namespace vorsel
