#include "main_window/tform1.h"

#include "document/element_position.h"
#include "editing/inventory_numbers.h"
#include "editing/item_removal.h"
#include "platform/background_work.h"
#include "platform/list_box.h"

#include <QLineEdit>

#include <functional>

namespace vorsel {

namespace {

// A duplicate check walks every item: on a large database it runs aside, and Cancel stops the command.
bool checkedAside(const QString& label, const std::function<bool()>& check)
{
    bool found = false;
    runAside(label, Stopping::Safe, [&](WorkProgress& progress) {
        found = check();
        progress.throwIfCancelled();
    });
    return found;
}

} // namespace

// The item commands end alike: save, rebuild the room's item list, clear the item fields, re-apply the chosen item
// order unless a single item was deleted, report. The room list, its selection and the room fields stay. A failed
// save stops it with the item list in step with the tree.
void TForm1::finishItemCommand(Message done, bool reorder)
{
    autoSaveKeepingItemsInStep();
    showItemsWithoutSaving();
    if (reorder)
        ComboBox2Change();
    setStatusText(0, text(done));
}

void TForm1::Button5Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (ListBox1->itemIndex() < 0) {
        showWarning(&MessageTexts::selectRoom);
        return;
    }
    if (Edit5->text().isEmpty() || Edit6->text().isEmpty()) {
        showWarning(&MessageTexts::enterAddedItem);
        return;
    }
    FieldValues values = itemFields();
    const bool duplicate = checkedAside(text(&MessageTexts::searchProgress),
                                        [&] { return inventoryNumberInUse(database(), values[0]); });
    RoomCount = database().roomCount();
    const int k = ListBox1->itemIndex() + 1;
    const int count = database().itemCount(k);
    ItemCount = count;
    if (duplicate) {
        showWarning(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    // An item without a responsible person of its own takes its room's.
    if (values[3].empty())
        values[3] = InventoryDatabase::attribute(database().room(k), Attribute::Person);
    // Refused before the item is appended, so that a refusal leaves no blank item behind.
    checkValuesStorable(values);
    const Session::Step step(m_session, {StepLabel::Kind::AddItem, values[0]});
    const Element item = database().appendItem(k, count + 1);
    writeValues(database(), item, values);
    finishItemCommand(&MessageTexts::itemCreated, true);
}

void TForm1::Button2Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    // An item line means nothing without the room it belongs to; a lookup of room 0 would create it.
    if (ListBox2->itemIndex() < 0 || ListBox1->itemIndex() < 0) {
        showWarning(&MessageTexts::selectEditedItem);
        return;
    }
    if (Edit5->text().isEmpty() || Edit6->text().isEmpty()) {
        showWarning(&MessageTexts::enterEditedItem);
        return;
    }
    const FieldValues values = itemFields();
    const Element item = database().item(ListBox1->itemIndex() + 1, ListBox2->itemIndex() + 1);
    const bool duplicate = checkedAside(text(&MessageTexts::searchProgress),
                                        [&] { return numberTakenByAnother(database(), item, values[0]); });
    RoomCount = database().roomCount();
    if (duplicate) {
        showWarning(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    const Session::Step step(m_session, {StepLabel::Kind::ChangeItem, valuesOf(item)[0]});
    writeValues(database(), item, values);
    finishItemCommand(&MessageTexts::editingDone, true);
    selectAppliedItem(values);
}

void TForm1::selectAppliedItem(const FieldValues& values)
{
    // The item ordering may have moved the values to another place of the room; the item is found where they are
    // now, selected and shown, so that the person goes on with it.
    const Element room = selectedRoom();
    if (!room)
        return;
    for (Element item : database().existingPositionalChildren(room, "object")) {
        if (item && valuesOf(item) == values) {
            ListBox2->setItemIndex(positionOf(item) - 1);
            ListBox2->scrollToItem(ListBox2->item(ListBox2->itemIndex()));
            showItemFields(values);
            return;
        }
    }
}

void TForm1::Button6Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (ListBox2->itemIndex() < 0 || ListBox1->itemIndex() < 0) {
        showWarning(&MessageTexts::selectRemovedItem);
        return;
    }
    const int k = ListBox1->itemIndex() + 1;
    const int answer = ask(BoxIcon::Confirmation, BoxButtons::YesCancelAll, &MessageTexts::removeItemsQuestion);
    if (answer == ResultYes) {
        const int j = ListBox2->itemIndex() + 1;
        const Session::Step step(m_session, {StepLabel::Kind::DeleteItem, valuesOf(database().item(k, j))[0]});
        RemoveItemAt(database(), k, j);
        finishItemCommand(&MessageTexts::itemRemoved, false);
    } else if (answer == ResultAll) {
        if (ask(BoxIcon::Confirmation, BoxButtons::YesCancel, &MessageTexts::removeAllItemsQuestion) != ResultYes)
            return;
        const Session::Step step(m_session, {StepLabel::Kind::DeleteAllItems, valuesOf(database().room(k))[0]});
        removeAllItems(database(), k);
        finishItemCommand(&MessageTexts::allItemsRemoved, true);
    }
}

} // namespace vorsel
