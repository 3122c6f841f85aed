#pragma once

#include "language/caption_tables.h"
#include "platform/ui_language.h"

#include <QString>

class QWidget;

namespace vorsel {

// The caption of the control a row names in `window` (whose objectName is the row's window): the window's title, a
// menu's title, a menu item's, label's, check box's or button's text. A null text when the window has no such
// control.
QString currentCaption(QWidget* window, const CaptionRow& row);

// Writes the row's text in `language` into its control of `window`; false when the window has no such control.
bool setCaption(QWidget* window, const CaptionRow& row, UiLanguage language);

// Writes every row of the window's caption table in `language`, and the window's accessible names (see
// applyAccessibleNames). Rows that name no control of the window (the main window's file dialogs, say) are left to
// the window.
void applyCaptions(QWidget* window, UiLanguage language);

// A row's text, found by window and control name; null when there is no such row.
QString captionText(const char* window, const char* control, UiLanguage language);

// Gives the controls of `window` that no label names (lists, choosers, buttons whose caption alone says too little)
// their accessible names from the window's rows of accessibleNameRows(), in `language`. applyCaptions runs it, so the
// names follow every language switch.
void applyAccessibleNames(QWidget* window, UiLanguage language);

} // namespace vorsel
