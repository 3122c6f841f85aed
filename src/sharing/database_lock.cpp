#include "sharing/database_lock.h"

#include "files/side_files.h"
#include "platform/local_path.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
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
const QByteArray kStartedKey = "started=";

// A lock is a few short lines; anything larger is not one of ours.
constexpr std::size_t kLargestLock = 4096;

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

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

// When the process started, in clock ticks since the boot named by the boot id; empty when the system does not say.
QString startOf(qint64 processId)
{
    static const QByteArray bootId = readProcFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(processId));
    // The command name in parentheses may hold blanks and parentheses itself; the fields after its last ')' start
    // with the third, the state, and the start time is the 22nd.
    const int close = stat.lastIndexOf(')');
    if (bootId.isEmpty() || close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return {};
    return QString::fromLatin1(bootId + '/' + fields.at(19));
}

// Two names of one database (a link, a "..") share one lock.
QString canonicalDatabasePath(const QString& databasePath)
{
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(databasePath).absoluteFilePath() : canonical;
}

QByteArray lockText(const LockOwner& owner)
{
    QByteArray text;
    text += kHostKey + owner.host.toUtf8() + '\n';
    text += kProcessKey + QByteArray::number(owner.processId) + '\n';
    text += kUserKey + owner.user.toUtf8() + '\n';
    text += kSinceKey + owner.since.toString(Qt::ISODateWithMs).toUtf8() + '\n';
    if (!owner.started.isEmpty())
        text += kStartedKey + owner.started.toUtf8() + '\n';
    return text;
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
    owner.started = startOf(owner.processId);
    return owner;
}

std::optional<LockOwner> parseLockText(const QByteArray& text)
{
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
        } else if (line.startsWith(kStartedKey)) {
            owner.started = QString::fromUtf8(line.mid(kStartedKey.size()));
        }
    }
    if (owner.host.isEmpty() || !hasProcess)
        return std::nullopt;
    return owner;
}

LockVerdict judgeLock(const LockOwner& owner)
{
    if (owner.host != QSysInfo::machineHostName())
        return LockVerdict::Held;
    const QString started = owner.started.isEmpty() ? QString() : startOf(owner.processId);
    // The process id alone may since have been given to another process; the start time tells them apart.
    const bool sameProcess = owner.started.isEmpty() || started.isEmpty() || started == owner.started;
    if (owner.processId == ::getpid())
        return sameProcess ? LockVerdict::Own : LockVerdict::Stale;
    return processRuns(owner.processId) && sameProcess ? LockVerdict::Held : LockVerdict::Stale;
}

LockState inspectLock(const QString& lockPath)
{
    LockState state;
    const SideFileRead read = readSideFile(localPath(lockPath), kLargestLock);
    switch (read.state) {
    case SideFileRead::State::Missing:
        state.verdict = LockVerdict::Free;
        break;
    case SideFileRead::State::Untrusted:
        state.verdict = LockVerdict::Untrusted;
        break;
    case SideFileRead::State::Read:
        state.owner = parseLockText(QByteArray::fromStdString(read.contents));
        state.verdict = state.owner ? judgeLock(*state.owner) : LockVerdict::Untrusted;
        break;
    }
    return state;
}

std::optional<LockOwner> readLockFile(const QString& lockPath)
{
    return inspectLock(lockPath).owner;
}

QString isolatedLockField(const QString& field)
{
    QString shown;
    for (const QChar c : field) {
        const ushort code = c.unicode();
        const bool bidiControl = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)
            || code == 0x200E || code == 0x200F || code == 0x061C;
        if (c.category() != QChar::Other_Control && !bidiControl)
            shown += c;
    }
    // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE.
    return QChar(0x2068) + shown + QChar(0x2069);
}

DatabaseLock::~DatabaseLock()
{
    release();
}

void DatabaseLock::take(const QString& databasePath)
{
    const QString lockPath = lockFilePath(databasePath);
    if (!m_path.isEmpty() && m_path != lockPath)
        release();
    if (!m_path.isEmpty() && sideFileIsSame(localPath(m_path), m_written))
        return;
    m_path.clear();
    const LockVerdict verdict = inspectLock(lockPath).verdict;
    if (verdict == LockVerdict::Held || verdict == LockVerdict::Untrusted)
        return;
    try {
        m_written = writeFileAtomically(localPath(lockPath), LinkHandling::ReplaceLink,
                                        lockText(currentLockOwner()).toStdString());
    } catch (const FileWriteError&) {
        return;
    }
    m_path = lockPath;
}

void DatabaseLock::release()
{
    if (m_path.isEmpty())
        return;
    // Another copy may have replaced a lock it took for stale; that one is not ours to remove.
    removeSideFileIfSame(localPath(m_path), m_written);
    m_path.clear();
}

} // namespace vorsel
