#include "main_window/tform1.h"

#include "document/element_position.h"
#include "editing/room_removal.h"
#include "platform/background_work.h"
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
    return kOrderEntries[index >= 0 && index < 4 ? index : 0];
}

} // namespace

// Every successful room command ends the same way: save, rebuild (which leaves RoomCount at the room count),
// clear, re-apply the chosen room order, report. A failed save stops it with the lists in step with the tree.
void TForm1::finishRoomCommand(Message done)
{
    autoSaveKeepingRoomsInStep();
    RefillRoomList();
    clearAllFields();
    ComboBox1Change();
    setStatusText(0, text(done));
}

void TForm1::Button3Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        showWarning(&MessageTexts::enterAddedRoom);
        return;
    }
    const FieldValues values = roomFields();
    // Refused before the room is appended, so that a refusal leaves no blank room behind.
    checkValuesStorable(values);
    const Session::Step step(m_session, {StepLabel::Kind::AddRoom, values[0]});
    const Element room = database().appendRoom(RoomCount + 1);
    writeValues(database(), room, values);
    finishRoomCommand(&MessageTexts::roomCreated);
    selectNewRoom(values);
}

void TForm1::selectNewRoom(const FieldValues& values)
{
    // The ordering moves values, not elements, and keeps rooms of equal keys in their order: the new room, appended
    // last and still without items, is the last room that reads as it does.
    InventoryDatabase& tree = database();
    Element found;
    for (Element room : tree.existingPositionalChildren(tree.root(), "room")) {
        if (room && valuesOf(room) == values && tree.existingPositionalChildren(room, "object").empty())
            found = room;
    }
    if (!found)
        return;
    // Selected as a click selects it, without the click's item ordering: a new room has no items to order, and the
    // status bar keeps saying that the room was made.
    ListBox1->setItemIndex(positionOf(found) - 1);
    ListBox1->scrollToItem(ListBox1->item(ListBox1->itemIndex()));
    showRoomFields(values);
    RefillItemList();
}

void TForm1::Button1Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (ListBox1->itemIndex() < 0) {
        showWarning(&MessageTexts::selectEditedRoom);
        return;
    }
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        showWarning(&MessageTexts::enterEditedRoom);
        return;
    }
    const FieldValues values = roomFields();
    const Element room = database().room(ListBox1->itemIndex() + 1);
    const Session::Step step(m_session, {StepLabel::Kind::ChangeRoom, valuesOf(room)[0]});
    writeValues(database(), room, values);
    finishRoomCommand(&MessageTexts::editingDone);
}

void TForm1::Button4Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (ListBox1->itemIndex() < 0) {
        showWarning(&MessageTexts::selectRemovedRoom);
        return;
    }
    const int k = ListBox1->itemIndex() + 1;
    const int answer = ask(BoxIcon::Confirmation, BoxButtons::YesCancelAll, &MessageTexts::removeRoomsQuestion);
    if (answer == ResultYes) {
        const Session::Step step(m_session, {StepLabel::Kind::DeleteRoom, valuesOf(database().room(k))[0]});
        removeRoomAt(database(), k);
        finishRoomCommand(&MessageTexts::roomRemoved);
    } else if (answer == ResultAll) {
        if (ask(BoxIcon::Confirmation, BoxButtons::YesCancel, &MessageTexts::removeAllRoomsQuestion) != ResultYes)
            return;
        const Session::Step step(m_session, {StepLabel::Kind::DeleteAllRooms, {}});
        // Every room of a large database goes at once; half of them gone is no state to stop in.
        runAside(text(&MessageTexts::changeProgress), Stopping::NotSafe,
                 [this](WorkProgress&) { removeAllRooms(database()); });
        finishRoomCommand(&MessageTexts::allRoomsRemoved);
    }
}

void TForm1::ComboBox1Change()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    const OrderEntry& entry = entryOf(ComboBox1);
    orderRooms(database(), entry.key);
    setStatusText(0, text(entry.roomsOrdered));
    autoSaveRebuildingRoomList();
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
    orderItems(database(), ListBox1->itemIndex() + 1, entry.key);
    setStatusText(0, text(entry.itemsOrdered));
    autoSaveKeepingItemsInStep();
    RefillItemList();
    clearItemFields();
}

} // namespace vorsel
