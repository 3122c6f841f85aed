#pragma once

#include "support/test_main.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vorsel::test {

// Another copy of the program: the peer helper's main window, one command line in, one answer line out.
class PeerProcess
{
public:
    explicit PeerProcess(const QString& appFolder)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(vorsel::test::helperProgram("VORSEL_PEER", VORSEL_PEER), {QStringLiteral("window"), appFolder});
        m_process.waitForStarted();
        m_ready = readLine() == QLatin1String("ready");
    }
    ~PeerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool ready() const { return m_ready; }
    qint64 processId() const { return m_process.processId(); }

    // Written at once, not when an event loop comes by: a command sent to two copies reaches both.
    void send(const QString& command)
    {
        m_process.write(command.toUtf8() + '\n');
        m_process.waitForBytesWritten(5000);
    }
    // The answer comes while the program runs its own event loop; one that hangs fails the test in time.
    QString readLine(int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(20);
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QString ask(const QString& command)
    {
        send(command);
        return readLine();
    }
    // Ends the program as a user does, through its window's own close.
    bool quit()
    {
        if (ask(QStringLiteral("quit")) != QLatin1String("ok"))
            return false;
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit;
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace vorsel::test
