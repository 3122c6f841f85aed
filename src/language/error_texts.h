#pragma once

#include "language/messages.h"

#include <QString>

#include <exception>

namespace vorsel {

class Texts;

// An exception as the error box words it in the language of `texts`: for the XML and file layers, what failed and on
// which file, then the library's or the system's reason (the program's own refusals in the interface's words) and
// the line; for anything else its own text.
QString errorText(const std::exception_ptr& error, const MessageTexts& texts);

// Makes the error boxes of every handler word their exceptions by errorText() in the language the boxes speak.
void installErrorTexts();

} // namespace vorsel
