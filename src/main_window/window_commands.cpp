#include "main_window/tform1.h"

#include "move/tform3.h"
#include "platform/list_box.h"
#include "search/tform4.h"

namespace vorsel {

void TForm1::closeUnattended()
{
    m_closingUnattended = true;
    close();
}

// The four entries of the menu "Поиск инвентаря" differ only in the field they search.
void TForm1::openSearchWindow(int searchMode)
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    setEnabled(false);
    m_windows.search->open(searchMode, this);
    RoomCount = database().roomCount();
}

void TForm1::N6Click()
{
    openSearchWindow(1);
}

void TForm1::N7Click()
{
    openSearchWindow(2);
}

void TForm1::N15Click()
{
    openSearchWindow(3);
}

void TForm1::N19Click()
{
    openSearchWindow(4);
}

// A double-click on the room list moves all items of the room, one on the item list moves the item. Without a
// database or a selected line there is nothing to move, and the window does not open.

void TForm1::ListBox1DblClick()
{
    if (!databaseOpen() || ListBox1->itemIndex() < 0)
        return;
    setEnabled(false);
    TForm3::Request request;
    request.mode = TForm3::Mode::AllItemsOfRoom;
    request.room = selectedRoom();
    request.opener = this;
    request.finish = [this](const std::function<void()>& closeWindow) {
        const auto emptyItemList = [this] {
            ListBox2->clearLines();
            ItemCount = 0;
        };
        m_session.autoSaveKeepingInStep([&] {
            emptyItemList();
            closeWindow();
        });
        emptyItemList();
        closeWindow();
        setStatusText(0, text(&MessageTexts::moveDone));
    };
    m_windows.move->open(request);
    RoomCount = database().roomCount();
}

void TForm1::ListBox2DblClick()
{
    if (!databaseOpen() || ListBox1->itemIndex() < 0 || ListBox2->itemIndex() < 0)
        return;
    setEnabled(false);
    TForm3::Request request;
    request.mode = TForm3::Mode::OneItem;
    request.room = selectedRoom();
    request.item = database().item(ListBox1->itemIndex() + 1, ListBox2->itemIndex() + 1);
    request.opener = this;
    request.finish = [this](const std::function<void()>& closeWindow) {
        m_session.autoSaveKeepingInStep([&] {
            showItemsWithoutSaving();
            closeWindow();
        });
        // Closed before the main window refreshes, which saves again: a failure there must not leave the move
        // window open on a source that is gone.
        closeWindow();
        ListBox1Click();
        setStatusText(0, text(&MessageTexts::moveDone));
    };
    m_windows.move->open(request);
    RoomCount = database().roomCount();
}

} // namespace vorsel
