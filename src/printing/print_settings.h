#pragma once

#include "platform/ini_file.h"
#include "printing/sheet_request.h"

namespace vorsel {

// The print options remembered between runs, in settings.ini's section [Print]: what was printed last (the whole
// database, the chosen rooms or a person's items, and which person), the form, the institution and the commission.
// The rooms chosen and the date are not kept: they belong to the moment.

// The remembered choices; missing or unknown values give the dialog's defaults (the whole database, the statement).
SheetRequest readPrintChoices(const IniFile& ini);

// Writes the choices into the file's text; the caller writes the file (IniFile::updateFile) with the other settings.
// Line breaks in a value become blanks, since a value is one line.
void writePrintChoices(IniFile& ini, const SheetRequest& choices);

} // namespace vorsel
