/*
 * Flips the tick of an option's menu item and reports the new state in status panel 0. Each
 * handler flips once per call, which relies on connectToggle having undone Qt's own tick first.
 * The options for room and item lines go through toggleRoomFlag and toggleItemFlag, which then
 * rebuild the list they concern.
 */
#include "main_window/tform1.h"

#include "platform/list_box.h"

#include <QAction>

namespace vorsel {

void TForm1::N9Click()
{
    N9->setChecked(!N9->isChecked());
    // The mark is already flipped here, so isChecked gives the new state: an item that was ticked
    // takes the manual branch.
    if (N9->isChecked()) {
        setStatusText(1, text(&MessageTexts::saveModeAutomatic));
        setStatusText(0, text(&MessageTexts::autosaveTurnedOn));
    } else {
        setStatusText(1, text(&MessageTexts::saveModeManual));
        setStatusText(0, text(&MessageTexts::autosaveTurnedOff));
    }
}

void TForm1::N20Click()
{
    N20->setChecked(!N20->isChecked());
    const QString state = text(N20->isChecked() ? &MessageTexts::backupTurnedOn : &MessageTexts::backupTurnedOff);
    // Panel 2 goes on showing the backup state after later messages have replaced the text in
    // panel 0.
    setStatusText(2, state);
    setStatusText(0, state);
}

void TForm1::N21Click()
{
    N21->setChecked(!N21->isChecked());
    setStatusText(0, text(N21->isChecked() ? &MessageTexts::startWindowTurnedOn : &MessageTexts::startWindowTurnedOff));
}

void TForm1::toggleRoomFlag(QAction* item, Message turnedOff, Message turnedOn)
{
    item->setChecked(!item->isChecked());
    setStatusText(0, text(item->isChecked() ? turnedOn : turnedOff));
    // Without an open database there are no rooms to list; the new mark and its message stand all
    // the same.
    if (!databaseOpen())
        return;
    RefillRoomList();
}

void TForm1::toggleItemFlag(QAction* item, Message turnedOff, Message turnedOn)
{
    item->setChecked(!item->isChecked());
    setStatusText(0, text(item->isChecked() ? turnedOn : turnedOff));
    // The item list belongs to the selected room. With no room selected the index is -1 and there
    // is nothing to rebuild.
    if (databaseOpen() && ListBox1->itemIndex() >= 0)
        RefillItemList();
}

void TForm1::N24Click()
{
    toggleRoomFlag(N24, &MessageTexts::roomNumberShownOff, &MessageTexts::roomNumberShownOn);
}

void TForm1::N25Click()
{
    toggleRoomFlag(N25, &MessageTexts::roomNameShownOff, &MessageTexts::roomNameShownOn);
}

void TForm1::N26Click()
{
    toggleRoomFlag(N26, &MessageTexts::roomDescriptionShownOff, &MessageTexts::roomDescriptionShownOn);
}

void TForm1::N27Click()
{
    toggleRoomFlag(N27, &MessageTexts::roomPersonShownOff, &MessageTexts::roomPersonShownOn);
}

void TForm1::N28Click()
{
    toggleItemFlag(N28, &MessageTexts::itemNumberShownOff, &MessageTexts::itemNumberShownOn);
}

void TForm1::N29Click()
{
    toggleItemFlag(N29, &MessageTexts::itemNameShownOff, &MessageTexts::itemNameShownOn);
}

void TForm1::N30Click()
{
    toggleItemFlag(N30, &MessageTexts::itemDescriptionShownOff, &MessageTexts::itemDescriptionShownOn);
}

void TForm1::N31Click()
{
    toggleItemFlag(N31, &MessageTexts::itemPersonShownOff, &MessageTexts::itemPersonShownOn);
}

} // namespace vorsel
