#include "sharing/file_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace vorsel {

FileWatch::FileWatch(QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    connect(m_settle, &QTimer::timeout, this, &FileWatch::changed);
}

void FileWatch::watch(const QString& path)
{
    stop();
    m_path = path;
    const QString folder = QFileInfo(path).absolutePath();
    m_watcher->addPath(folder);
    if (QFileInfo::exists(path))
        m_watcher->addPath(path);
}

void FileWatch::stop()
{
    m_settle->stop();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_path.clear();
}

void FileWatch::checkAgainLater()
{
    if (!m_path.isEmpty())
        m_settle->start();
}

void FileWatch::noticed()
{
    if (m_path.isEmpty())
        return;
    // A file replaced by a rename is a new file, and the watch may still follow the old one while anyone holds it
    // open: the watch starts again on whatever stands at the path now.
    if (m_watcher->files().contains(m_path))
        m_watcher->removePath(m_path);
    if (QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
    m_settle->start();
}

} // namespace vorsel
