#include "platform/event_handlers.h"

#include "platform/message_box.h"

#include <QApplication>

#include <exception>

namespace vorsel {

namespace {

void reportError(const QString& text)
{
    MessageBox::error(QApplication::activeWindow(), text, MessageBox::defaultLanguage());
}

} // namespace

void runHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(MessageBox::defaultLanguage() == UiLanguage::Russian
                        ? QStringLiteral("Произошла непредвиденная ошибка")
                        : QStringLiteral("An unexpected error occurred"));
    }
}

} // namespace vorsel
