#pragma once

#include <QString>

namespace vorsel {

// A keyboard-wedge scanner types a label key by key, so with the other keyboard layout switched on, a label in Latin
// letters arrives in Cyrillic ones (and the reverse): "INV-7" comes as "ШТМ-7". This gives the text the same keys
// make in the other layout of a Russian keyboard (ЙЦУКЕН and QWERTY): every character when the text's letters show
// which layout typed it, all Cyrillic or all Latin; only the letters when it holds both. A null text when it holds
// no letter, since then nothing tells what to change.
QString otherKeyboardLayout(const QString& text);

} // namespace vorsel
