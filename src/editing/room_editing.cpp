/*
 * Carries out the add, edit and remove commands for rooms in the main window. Each handler tests
 * its conditions in turn and returns with a warning at the first that fails, so the tree is
 * untouched until all have passed. It then changes the tree and hands over to finishRoomCommand,
 * which saves and brings the window back in line with it.
 */
#include "main_window/tform1.h"

#include "editing/field_values.h"
#include "editing/room_removal.h"
#include "platform/list_box.h"

#include <QLineEdit>

namespace vorsel {

// Every successful room command ends the same way: save, rebuild (which leaves RoomCount at the room count),
// clear, re-apply the chosen room order, report. A failed save stops it with the lists in step with the tree.
void TForm1::finishRoomCommand(Message done)
{
    AutoSaveKeepingRoomsInStep();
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
    // The position comes from RoomCount as the last rebuild left it, without a fresh count: with 3
    // rooms the new one is appended as room 4.
    const Element room = XMLDocument1.appendRoom(RoomCount + 1);
    writeFields(XMLDocument1, room, Edit1, Edit2, Edit3, Edit4);
    finishRoomCommand(&MessageTexts::roomCreated);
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
    writeFields(XMLDocument1, XMLDocument1.room(ListBox1->itemIndex() + 1), Edit1, Edit2, Edit3, Edit4);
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
    const int answer = ask(BoxIcon::Confirmation, BoxButtons::YesCancelAll, &MessageTexts::removeRoomsQuestion);
    // An answer other than Yes or All matches neither branch, so nothing is changed or saved.
    if (answer == ResultYes) {
        removeRoomAt(XMLDocument1, ListBox1->itemIndex() + 1);
        finishRoomCommand(&MessageTexts::roomRemoved);
    } else if (answer == ResultAll) {
        // Removing all rooms takes a second confirmation, and only Yes goes on.
        if (ask(BoxIcon::Confirmation, BoxButtons::YesCancel, &MessageTexts::removeAllRoomsQuestion) != ResultYes)
            return;
        removeAllRooms(XMLDocument1);
        finishRoomCommand(&MessageTexts::allRoomsRemoved);
    }
}

} // namespace vorsel
