/*
 * Reorders the rooms, or the items of the current room, when the entry of one of two combo boxes
 * changes. Both handlers need an open database, look up the attribute and status message of the
 * chosen entry in one shared table, sort through ordering.h and then save and refresh.
 */
#include "main_window/tform1.h"

#include "platform/list_box.h"
#include "sorting/ordering.h"

#include <QComboBox>
#include <QLineEdit>

namespace vorsel {

namespace {

struct OrderEntry
{
    Attribute key;
    Message roomsOrdered;
    Message itemsOrdered;
};

// The choosers' four entries, in the order they are listed.
const OrderEntry kOrderEntries[] = {
    {Attribute::Number, &MessageTexts::roomsOrderedByNumber, &MessageTexts::itemsOrderedByNumber},
    {Attribute::Name, &MessageTexts::roomsOrderedByName, &MessageTexts::itemsOrderedByName},
    {Attribute::Description, &MessageTexts::roomsOrderedByDescription, &MessageTexts::itemsOrderedByDescription},
    {Attribute::Person, &MessageTexts::roomsOrderedByPerson, &MessageTexts::itemsOrderedByPerson},
};

const OrderEntry& entryOf(const QComboBox* chooser)
{
    const int index = chooser->currentIndex();
    // A combo box without a current entry gives index -1, which falls back to the first entry,
    // ordering by number.
    return kOrderEntries[index >= 0 && index < 4 ? index : 0];
}

} // namespace

void TForm1::ComboBox1Change()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    const OrderEntry& entry = entryOf(ComboBox1);
    orderRooms(XMLDocument1, entry.key);
    setStatusText(0, text(entry.roomsOrdered));
    AutoSaveRebuildingRoomList();
    clearAllFields();
}

void TForm1::ComboBox2Change()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirstForItemOrdering);
        return;
    }
    if (ListBox1->itemIndex() < 0)
        return;
    const OrderEntry& entry = entryOf(ComboBox2);
    // The list counts from 0 and rooms from 1, so list index 2 orders room 3.
    orderItems(XMLDocument1, ListBox1->itemIndex() + 1, entry.key);
    setStatusText(0, text(entry.itemsOrdered));
    AutoSaveKeepingItemsInStep();
    RefillItemList();
    clearItemFields();
}

} // namespace vorsel
