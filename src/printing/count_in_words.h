#pragma once

#include "platform/ui_language.h"

#include <QString>

namespace vorsel {

// A non-negative number in words, as official forms write a count out: "двадцать один", "одна тысяча",
// "one hundred one". Russian words agree with a masculine noun ("один предмет", "два предмета").
QString numberInWords(qint64 number, UiLanguage language);

// The word "item" in the form that goes with the number: "предмет", "предмета", "предметов"; "item", "items".
QString itemsWord(qint64 number, UiLanguage language);

// The closing count of a list in figures and in words: "Всего: 16 (шестнадцать) предметов",
// "Total: 16 (sixteen) items". A negative count is taken as none.
QString itemCountLine(qint64 count, UiLanguage language);

} // namespace vorsel
