/*
 * Keeps the main window's lists in step with the tree when a save fails.
 */
#include "move/failed_save.h"

#include "main_window/tform1.h"

#include <QLineEdit>

namespace vorsel {

void autoSaveOrBringInStep(TForm1& form, const std::function<void()>& bringInStep)
{
    try {
        form.AutoSave();
    } catch (...) {
        // An exception thrown in here would replace the save's error.
        bringInStep();
        throw;
    }
}

void showMainItemsWithoutSaving(TForm1& form)
{
    form.RefillItemList();
    for (QLineEdit* edit : {form.Edit5, form.Edit6, form.Edit7, form.Edit8})
        edit->clear();
}

} // namespace vorsel
