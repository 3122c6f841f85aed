#pragma once

#include "platform/message_box.h"

#include <QString>

namespace vorsel {

class TForm1;
struct CaptionRow;

// The caption of the control a row names: a window title, a menu title, a menu item's, label's or button's text, or
// a file dialog's title. A null text when the row names no control of the five windows.
QString currentCaption(TForm1& form, const CaptionRow& row);

// Writes the row's text in `language` into its control; false when the row names no control.
bool setCaption(TForm1& form, const CaptionRow& row, UiLanguage language);

} // namespace vorsel
