#pragma once

#include "document/session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace vorsel {

// Watches one file, and its folder so that a file replaced by a rename or written again after a removal is seen
// too. Bursts of changes (a save writes a temporary file, renames it, cleans up) are reported as one, a moment after
// the last, but never later than a deadline after the first: a folder where other files keep changing must not
// keep the report from coming.
class FileWatch : public QObject, public FileWatcher
{
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);

    void watch(const std::string& path) override;
    void stop() override;
    const std::string& path() const override { return m_path; }
    void checkAgainLater() override;

    // How long the watch waits for a burst of changes to end, and the longest it waits after the first.
    static constexpr int kSettleMs = 250;
    static constexpr int kDeadlineMs = 1000;

private:
    void noticed();
    void report();

    QFileSystemWatcher* m_watcher;
    QTimer* m_settle;
    QElapsedTimer m_sinceFirst;
    std::string m_path;
    QString m_qtPath;
};

} // namespace vorsel
