#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace vorsel {

// Watches one file, and its folder so that a file replaced by a rename or written again after a removal is seen
// too. Bursts of changes (a save writes a temporary file, renames it, cleans up) are reported as one, a moment after
// the last.
class FileWatch : public QObject
{
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);

    void watch(const QString& path);
    void stop();
    QString path() const { return m_path; }
    // Reports the file as changed again after the usual moment, for a check that could not be made now.
    void checkAgainLater();

    // How long the watch waits for a burst of changes to end.
    static constexpr int kSettleMs = 250;

signals:
    void changed();

private:
    void noticed();

    QFileSystemWatcher* m_watcher;
    QTimer* m_settle;
    QString m_path;
};

} // namespace vorsel
