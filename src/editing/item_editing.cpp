#include "main_window/tform1.h"

#include "editing/field_values.h"
#include "editing/inventory_numbers.h"
#include "editing/item_removal.h"
#include "platform/list_box.h"

#include <QLineEdit>

namespace vorsel {

namespace {

std::string textOf(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

// The item commands end alike: save, rebuild the room's item list, clear the item fields, re-apply the chosen item
// order unless a single item was deleted, report. The room list, its selection and the room fields stay. A failed
// save stops it with the item list in step with the tree.
void TForm1::finishItemCommand(Message done, bool reorder)
{
    AutoSaveKeepingItemsInStep();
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
    const bool duplicate = inventoryNumberInUse(XMLDocument1, textOf(Edit5));
    RoomCount = XMLDocument1.roomCount();
    const int k = ListBox1->itemIndex() + 1;
    const int count = XMLDocument1.itemCount(k);
    ItemCount = count;
    if (duplicate) {
        showWarning(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    const Element item = XMLDocument1.appendItem(k, count + 1);
    XMLDocument1.setAttribute(item, Attribute::Number, textOf(Edit5));
    XMLDocument1.setAttribute(item, Attribute::Name, textOf(Edit6));
    XMLDocument1.setAttribute(item, Attribute::Description, textOf(Edit7));
    const std::string person = Edit8->text().isEmpty()
        ? InventoryDatabase::attribute(XMLDocument1.room(k), Attribute::Person)
        : textOf(Edit8);
    XMLDocument1.setAttribute(item, Attribute::Person, person);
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
    const Element item = XMLDocument1.item(ListBox1->itemIndex() + 1, ListBox2->itemIndex() + 1);
    const bool duplicate = numberTakenByAnother(XMLDocument1, item, textOf(Edit5));
    RoomCount = XMLDocument1.roomCount();
    if (duplicate) {
        showWarning(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    writeFields(XMLDocument1, item, Edit5, Edit6, Edit7, Edit8);
    finishItemCommand(&MessageTexts::editingDone, true);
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
        RemoveItemAt(XMLDocument1, k, ListBox2->itemIndex() + 1);
        finishItemCommand(&MessageTexts::itemRemoved, false);
    } else if (answer == ResultAll) {
        if (ask(BoxIcon::Confirmation, BoxButtons::YesCancel, &MessageTexts::removeAllItemsQuestion) != ResultYes)
            return;
        removeAllItems(XMLDocument1, k);
        finishItemCommand(&MessageTexts::allItemsRemoved, true);
    }
}

} // namespace vorsel
