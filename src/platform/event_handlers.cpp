#include "platform/event_handlers.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QElapsedTimer>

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
    vorsel::describer() = std::move(describer);
}

namespace {

int g_commandDepth = 0;
QElapsedTimer g_commandClock;

} // namespace

CommandTime::CommandTime()
{
    if (g_commandDepth++ == 0)
        g_commandClock.start();
}

CommandTime::~CommandTime()
{
    --g_commandDepth;
}

qint64 CommandTime::elapsedMs()
{
    return g_commandDepth > 0 ? g_commandClock.elapsed() : 0;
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
