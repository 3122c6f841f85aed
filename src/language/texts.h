#pragma once

#include "language/messages.h"
#include "platform/ui_language.h"

#include <QObject>
#include <QString>

namespace vorsel {

// The interface language and the texts in it. Every window follows its change signal and puts its captions into the
// new language itself; a handler picks a message's text at the moment it shows it.
class Texts : public QObject
{
    Q_OBJECT
public:
    explicit Texts(QObject* parent = nullptr);

    UiLanguage language() const { return m_language; }
    // Switches the language: the boxes of the error reporting and Qt's own dialogs follow at once, then the
    // windows through the signal. Setting the language it already is changes nothing.
    void setLanguage(UiLanguage language);

    QString text(Message message) const;
    const MessageTexts& messages() const;

signals:
    void languageChanged(vorsel::UiLanguage language);

private:
    UiLanguage m_language = UiLanguage::Russian;
};

} // namespace vorsel
