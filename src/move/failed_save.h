#pragma once

#include <functional>

namespace vorsel {

class TForm1;

// Runs the main window's AutoSave after the search or move window changed the tree. When the save fails the change
// stays in memory, so `bringInStep` first brings every list that shows the tree back in step with it, without
// saving again; then the error goes on to the handler's error report.
void autoSaveOrBringInStep(TForm1& form, const std::function<void()>& bringInStep);

// What the main window's room click shows of the items, from the tree as it stands but without ordering and saving:
// the selected room's item list (empty without a selected room), ItemCount, and empty item fields.
void showMainItemsWithoutSaving(TForm1& form);

} // namespace vorsel
