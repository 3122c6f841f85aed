#include "language/texts.h"

#include "language/error_texts.h"
#include "language/qt_translations.h"
#include "platform/message_box.h"

namespace vorsel {

Texts::Texts(QObject* parent)
    : QObject(parent)
{
    // A new interface speaks Russian, and so do the boxes of the error reporting and Qt's own dialogs.
    MessageBox::setDefaultLanguage(UiLanguage::Russian);
    useQtTranslations(UiLanguage::Russian);
    installErrorTexts();
}

void Texts::setLanguage(UiLanguage language)
{
    if (language == m_language)
        return;
    m_language = language;
    MessageBox::setDefaultLanguage(language);
    useQtTranslations(language);
    emit languageChanged(language);
}

const MessageTexts& Texts::messages() const
{
    return m_language == UiLanguage::English ? englishMessages() : russianMessages();
}

QString Texts::text(Message message) const
{
    return QString::fromUtf8(messages().*message);
}

} // namespace vorsel
