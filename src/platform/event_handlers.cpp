#include "platform/event_handlers.h"

#include "platform/message_box.h"

#include <QApplication>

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

void runHandler(const std::function<void()>& handler)
{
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
