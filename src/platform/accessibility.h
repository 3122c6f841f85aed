#pragma once

#include "platform/ui_language.h"

#include <QChar>
#include <QString>

#include <functional>

class QCoreApplication;
class QWidget;

namespace vorsel {

// A caption as it shows: the mnemonic marks taken out ("&&" stands for one ampersand).
QString withoutMnemonic(const QString& caption);

// The letter a caption's mnemonic mark underlines, in lower case; a null QChar when it has none.
QChar mnemonicOf(const QString& caption);

// A caption with every ampersand doubled, so that text from the database shows as typed and underlines nothing.
QString escapeMnemonics(const QString& text);

// Escape in `window` runs `close`, the steps of the window's own close button.
void closeOnEscape(QWidget* window, std::function<void()> close);

// Enter and Return press the push button that has the keyboard focus, in every window of the application, as Space
// does. Installed once; later calls do nothing.
void pressFocusedButtonsOnEnter(QCoreApplication* application);

// The program's own top-level windows made on a plain QWidget report themselves to screen readers as windows (a
// frame), as dialogs do as dialogs, not as an anonymous filler. Installed once; later calls do nothing.
void reportWindowsAsWindows();

// Makes `label` the place where a window tells the result of what the person just did (a scan's result, say): a
// screen reader meets it as an alert, and announce() has it read out. Needs reportWindowsAsWindows().
void makeAnnouncer(QWidget* label);
// Tells screen readers, without moving the keyboard focus, what `announcer` now says: `text` becomes its name and is
// sent as an alert.
void announce(QWidget* announcer, const QString& text);

} // namespace vorsel
