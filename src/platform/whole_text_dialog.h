#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vorsel {

// The texts of the dialog, in the interface language.
struct WholeTextWords
{
    QString title; // also the name a screen reader gives the text
    QString ok; // button captions with their mnemonics
    QString cancel;
};

// Shows `text`, the value of a one-line field too narrow for it, whole: wrapped over as many lines as it needs, to be
// read and changed. Returns the text as it stands when the person confirms, nothing when they cancel. The dialog
// (object name "WholeTextDialog", its text "WholeText") runs through execDialog.
std::optional<QString> showWholeText(QWidget* parent, const QString& text, const WholeTextWords& words);

} // namespace vorsel
