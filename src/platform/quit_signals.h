#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vorsel {

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, a closed terminal, Ctrl+C) into a call on the thread that
// makes this object, so that the program can end the way its window's close ends it instead of dying where it
// stands. The signal handler only writes the signal's number into a pipe; the pipe's reading end is watched by the
// event loop. `quit` runs once, for the first signal; later ones are read and dropped while the program closes.
// One object at a time: the handlers and the pipe belong to the process.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void(int signal)> quit, QObject* parent = nullptr);
    // Puts back the handlers that were there before and closes the pipe.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signals that are caught.
    static const int kSignals[3];

private:
    void readPipe();

    std::function<void(int)> m_quit;
    bool m_quitting = false;
    int m_readEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vorsel
