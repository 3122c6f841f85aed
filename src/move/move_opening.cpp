#include "main_window/tform1.h"

#include "move/tform3.h"
#include "platform/list_box.h"

namespace vorsel {

// A double-click on the room list moves all items of the room, one on the item list moves the item. Without a
// database or a selected line there is nothing to move, and the window does not open.

void TForm1::ListBox1DblClick()
{
    if (!databaseOpen() || ListBox1->itemIndex() < 0)
        return;
    setEnabled(false);
    OpenerWindow = 1;
    Form3->showWithButton(Form3->Button1);
    RoomCount = XMLDocument1.roomCount();
}

void TForm1::ListBox2DblClick()
{
    if (!databaseOpen() || ListBox1->itemIndex() < 0 || ListBox2->itemIndex() < 0)
        return;
    setEnabled(false);
    OpenerWindow = 1;
    Form3->showWithButton(Form3->Button3);
    RoomCount = XMLDocument1.roomCount();
}

} // namespace vorsel
