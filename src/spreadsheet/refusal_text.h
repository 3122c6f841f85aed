#pragma once

#include "language/messages.h"
#include "spreadsheet/import_plan.h"

#include <QString>

namespace vorsel {

// Why a row was refused, in the texts' language.
QString refusalText(ImportRefusal refusal, const MessageTexts& texts);

} // namespace vorsel
