#pragma once

#include "platform/message_box.h"

#include <optional>

namespace vorsel::detail {

// The file dialogs share the script's queues and records with the message boxes; these calls are their only way in.

// The next queued file answer: a name, or an empty optional for a queued cancel. Returns false when none is queued.
bool takeFileAnswer(std::optional<QString>* answer);
void recordFileDialog(const DialogScript::ShownFileDialog& shown);

// Records a program-made dialog and takes the step queued for it, if the next one is for this name.
bool takeDialogStep(const QString& objectName, std::function<void(QDialog&)>* step);
// Whether the next queued step is for a dialog of this name.
bool dialogStepQueuedFor(const QString& objectName);

} // namespace vorsel::detail
