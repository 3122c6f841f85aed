#include "sharing/database_lock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace vorsel {

namespace {

const QByteArray kHostKey = "host=";
const QByteArray kProcessKey = "pid=";
const QByteArray kUserKey = "user=";
const QByteArray kSinceKey = "since=";

QString userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

bool processRuns(qint64 processId)
{
    if (processId <= 0 || processId != static_cast<pid_t>(processId))
        return false;
    // A process of another user may not be signalled, yet it runs.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

// Two names of one database (a link, a "..") share one lock.
QString canonicalDatabasePath(const QString& databasePath)
{
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(databasePath).absoluteFilePath() : canonical;
}

} // namespace

QString lockFilePath(const QString& databasePath)
{
    const QFileInfo database(canonicalDatabasePath(databasePath));
    return database.absolutePath() + QStringLiteral("/.") + database.fileName() + QStringLiteral(".vorsel-lock");
}

LockOwner currentLockOwner()
{
    LockOwner owner;
    owner.host = QSysInfo::machineHostName();
    owner.processId = ::getpid();
    owner.user = userName();
    owner.since = QDateTime::currentDateTimeUtc();
    return owner;
}

std::optional<LockOwner> readLockFile(const QString& lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A lock is a few short lines; anything large is not one of ours.
    const QByteArray text = file.read(4096);
    LockOwner owner;
    bool hasProcess = false;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(kHostKey)) {
            owner.host = QString::fromUtf8(line.mid(kHostKey.size()));
        } else if (line.startsWith(kProcessKey)) {
            owner.processId = line.mid(kProcessKey.size()).toLongLong(&hasProcess);
        } else if (line.startsWith(kUserKey)) {
            owner.user = QString::fromUtf8(line.mid(kUserKey.size()));
        } else if (line.startsWith(kSinceKey)) {
            owner.since = QDateTime::fromString(QString::fromUtf8(line.mid(kSinceKey.size())), Qt::ISODate);
        }
    }
    if (owner.host.isEmpty() || !hasProcess)
        return std::nullopt;
    return owner;
}

LockVerdict judgeLock(const std::optional<LockOwner>& owner)
{
    if (!owner)
        return LockVerdict::Free;
    if (owner->host != QSysInfo::machineHostName())
        return LockVerdict::Held;
    if (owner->processId == ::getpid())
        return LockVerdict::Own;
    return processRuns(owner->processId) ? LockVerdict::Held : LockVerdict::Stale;
}

DatabaseLock::~DatabaseLock()
{
    release();
}

void DatabaseLock::take(const QString& databasePath)
{
    release();
    const QString lockPath = lockFilePath(databasePath);
    const LockOwner owner = currentLockOwner();
    QByteArray text;
    text += kHostKey + owner.host.toUtf8() + '\n';
    text += kProcessKey + QByteArray::number(owner.processId) + '\n';
    text += kUserKey + owner.user.toUtf8() + '\n';
    text += kSinceKey + owner.since.toString(Qt::ISODateWithMs).toUtf8() + '\n';
    // Written beside and renamed into place, so that a reader never finds half a lock.
    QSaveFile file(lockPath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return;
    m_path = lockPath;
}

void DatabaseLock::release()
{
    if (m_path.isEmpty())
        return;
    // Another copy may have replaced a lock it took for stale; that one is not ours to remove.
    if (judgeLock(readLockFile(m_path)) == LockVerdict::Own)
        QFile::remove(m_path);
    m_path.clear();
}

} // namespace vorsel
