#pragma once

#include "platform/ui_language.h"

namespace vorsel {

// Puts Qt's own texts (the file dialogs' labels and buttons) into the interface language: Russian through Qt's
// translation catalogue, English by removing it. Without the catalogue on the system they stay English.
void useQtTranslations(UiLanguage language);

} // namespace vorsel
