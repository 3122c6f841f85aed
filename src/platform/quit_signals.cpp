#include "platform/quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vorsel {

namespace {

// Written by the handler, so only a plain int that is set before the handlers are and cleared after they are gone.
volatile sig_atomic_t g_writeEnd = -1;
struct sigaction g_previous[3];

extern "C" void writeSignalToPipe(int signal)
{
    const int savedErrno = errno;
    const int writeEnd = g_writeEnd;
    if (writeEnd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a signal that the loop has not read yet: one more adds nothing.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

const int QuitSignals::kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

QuitSignals::QuitSignals(std::function<void(int signal)> quit, QObject* parent)
    : QObject(parent)
    , m_quit(std::move(quit))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe the signals keep their usual effect; the program still works.
        std::fprintf(stderr, "vorsel: cannot catch quit signals: %s\n", std::strerror(errno));
        return;
    }
    m_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readPipe(); });

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on: the signal is answered from the event loop, not where it struck.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

QuitSignals::~QuitSignals()
{
    if (m_readEnd < 0)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    delete m_notifier;
    ::close(m_readEnd);
}

void QuitSignals::readPipe()
{
    int first = 0;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t count = ::read(m_readEnd, bytes, sizeof bytes);
        if (count > 0) {
            if (!first)
                first = bytes[0];
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    if (!first || m_quitting)
        return;
    m_quitting = true;
    if (m_quit)
        m_quit(first);
}

} // namespace vorsel
