#include "sharing/file_watch.h"

#include "platform/event_handlers.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

namespace vorsel {

FileWatch::FileWatch(QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    connect(m_settle, &QTimer::timeout, this, &FileWatch::report);
}

void FileWatch::watch(const std::string& path)
{
    stop();
    m_path = path;
    m_qtPath = QFile::decodeName(QByteArray::fromStdString(path));
    const QString folder = QFileInfo(m_qtPath).absolutePath();
    m_watcher->addPath(folder);
    if (QFileInfo::exists(m_qtPath))
        m_watcher->addPath(m_qtPath);
}

void FileWatch::stop()
{
    m_settle->stop();
    m_sinceFirst.invalidate();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_path.clear();
    m_qtPath.clear();
}

void FileWatch::checkAgainLater()
{
    if (m_path.empty())
        return;
    m_sinceFirst.invalidate();
    m_settle->start(kSettleMs);
}

void FileWatch::noticed()
{
    if (m_path.empty())
        return;
    // A file replaced by a rename is a new file, and the watch may still follow the old one while anyone holds it
    // open: the watch starts again on whatever stands at the path now.
    if (m_watcher->files().contains(m_qtPath))
        m_watcher->removePath(m_qtPath);
    if (QFileInfo::exists(m_qtPath))
        m_watcher->addPath(m_qtPath);
    if (!m_sinceFirst.isValid())
        m_sinceFirst.start();
    const qint64 left = kDeadlineMs - m_sinceFirst.elapsed();
    m_settle->start(static_cast<int>(std::clamp<qint64>(left, 0, kSettleMs)));
}

void FileWatch::report()
{
    m_sinceFirst.invalidate();
    // The session looks at the file itself: whatever else changed in the folder, its check decides.
    if (changed)
        runHandler(changed);
}

} // namespace vorsel
