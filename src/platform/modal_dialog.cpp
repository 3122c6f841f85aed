#include "platform/modal_dialog.h"

#include "platform/dialog_script_p.h"
#include "platform/event_handlers.h"

#include <QDialog>

namespace vorsel {

int execDialog(QDialog& dialog)
{
    const PersonWait answering;
    std::function<void(QDialog&)> step;
    if (!detail::takeDialogStep(dialog.objectName(), &step))
        return dialog.exec();
    // Shown as it would be, so that the step can deliver clicks and keys to its window.
    dialog.setModal(true);
    dialog.show();
    step(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

} // namespace vorsel
