#pragma once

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
};

enum class LockVerdict {
    Free, // no lock, or an unreadable one
    Own, // this process's
    Stale, // a process of this host that has ended
    Held, // a running process of this host, or any process of another host, whose state cannot be known
};

// The lock file of a database: ".NAME.vorsel-lock" beside it, NAME being the file's own name. It tells other copies
// of the program that someone has the database open; it is advice, not a barrier.
QString lockFilePath(const QString& databasePath);

LockOwner currentLockOwner();
std::optional<LockOwner> readLockFile(const QString& lockPath);
LockVerdict judgeLock(const std::optional<LockOwner>& owner);

// The one lock this process holds, on the open database.
class DatabaseLock
{
public:
    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Releases the lock held so far and writes this process's lock beside `databasePath`, atomically. A folder
    // where no lock can be written is no reason to refuse the database: then no lock is held.
    void take(const QString& databasePath);
    // Removes the lock file, when it is still this process's.
    void release();
    // The lock file held, or empty text.
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace vorsel
