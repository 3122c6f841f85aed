#pragma once

#include "document/session.h"

#include <QString>

namespace vorsel {

class Texts;

// What a step did, in words of the interface language, as the undo and redo commands name it: "удаление кабинета
// 101" / "delete room 101".
QString stepDescription(const StepLabel& label, const Texts& texts);

} // namespace vorsel
