#pragma once

class QDialog;

namespace vorsel {

// Runs a dialog of the program's own (a preview, a choice of what to print...) modally and returns its result,
// QDialog::Accepted or QDialog::Rejected. Every such dialog is run through here, so that tests can act on it through
// DialogScript::queueDialogStep as a person would.
int execDialog(QDialog& dialog);

} // namespace vorsel
