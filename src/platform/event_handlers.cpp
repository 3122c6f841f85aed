/*
 * Turns exceptions from event handlers into an error box and measures how long a person's command
 * has worked. Nested commands share the clock the outermost one starts, and finished waits add up
 * in g_waitedMs to be taken off. The counters are plain globals without a lock, so commands and
 * waits belong on one thread.
 */
#include "platform/event_handlers.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace vorsel {

namespace {

ErrorDescriber& describer()
{
    static ErrorDescriber installed;
    return installed;
}

void reportError(const QString& text)
{
    MessageBox::error(QApplication::activeWindow(), text, MessageBox::defaultLanguage());
}

} // namespace

void setErrorDescriber(ErrorDescriber describer)
{
    // The parameter hides the function of the same name, hence the qualified call.
    vorsel::describer() = std::move(describer);
}

namespace {

int g_commandDepth = 0;
QElapsedTimer g_commandClock;
// The person's time within the outermost command: what earlier waits took, and the wait going on now.
int g_waitDepth = 0;
qint64 g_waitedMs = 0;
QElapsedTimer g_waitClock;

} // namespace

CommandTime::CommandTime()
{
    if (g_commandDepth++ == 0) {
        g_commandClock.start();
        g_waitedMs = 0;
    }
}

CommandTime::~CommandTime()
{
    --g_commandDepth;
}

qint64 CommandTime::elapsedMs()
{
    if (g_commandDepth == 0)
        return 0;
    const qint64 waiting = g_waitDepth > 0 ? g_waitClock.elapsed() : 0;
    // With 400 ms since the start, 250 ms in finished waits and 50 ms in the one going on, the
    // command has worked 100 ms.
    return std::max<qint64>(0, g_commandClock.elapsed() - g_waitedMs - waiting);
}

PersonWait::PersonWait()
    : m_counted(g_commandDepth > 0)
{
    // A wait outside any command takes nothing from a command's time; a command started meanwhile counts as usual.
    if (m_counted && g_waitDepth++ == 0)
        g_waitClock.start();
}

PersonWait::~PersonWait()
{
    // Only the outermost wait adds its time, so nested waits are not counted twice.
    if (m_counted && --g_waitDepth == 0)
        g_waitedMs += g_waitClock.elapsed();
}

void runHandler(const std::function<void()>& handler)
{
    const CommandTime command;
    try {
        handler();
    } catch (const CommandWithdrawn&) {
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        QString text;
        if (describer()) {
            text = describer()(error);
        } else {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& exception) {
                text = QString::fromUtf8(exception.what());
            } catch (...) {
                text = QStringLiteral("?");
            }
        }
        reportError(text);
    }
}

} // namespace vorsel
