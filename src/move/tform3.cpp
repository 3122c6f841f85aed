#include "move/tform3.h"

#include "main_window/named_controls.h"
#include "main_window/tform1.h"
#include "main_window/window_look.h"
#include "move/item_moves.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/window_placement.h"
#include "search/tform4.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace vorsel {

TForm3::TForm3(TForm1* mainWindow)
    : QWidget(nullptr, fixedWindowFlags())
    , m_mainWindow(mainWindow)
{
    setUpWindow(this, "Form3", "Перемещение элементов", QSize(320, 373));

    ListBox1 = makeListBox(this, "ListBox1", QRect(14, 16, 289, 300));
    Button1 = makeButton(this, "Button1", "Ок", QRect(30, 328, 97, 33));
    Button3 = makeButton(this, "Button3", "Ок", QRect(30, 328, 97, 33));
    Button4 = makeButton(this, "Button4", "Ок", QRect(30, 328, 97, 33));
    Button2 = makeButton(this, "Button2", "Отмена", QRect(189, 328, 97, 33));
    for (QPushButton* ok : {Button1, Button3, Button4})
        ok->hide();

    connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectHandler(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connectHandler(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TForm3::showWithButton(QPushButton* okButton)
{
    centreOnScreen(this);
    show();
    activateWindow();
    okButton->show();

    ListBox1->clearLines();
    ListBox1->addItems(m_mainWindow->roomLinesAsTheyStand());
}

int TForm3::targetRoom() const
{
    return ListBox1->itemIndex() + 1;
}

void TForm3::Button1Click()
{
    TForm1& main = *m_mainWindow;
    const int source = main.ListBox1->itemIndex() + 1;
    const int target = targetRoom();
    // Without a source or a target there is nothing to move; the same room as target is no move either.
    if (!main.databaseOpen() || source < 1 || target < 1 || source == target)
        return;

    moveAllItems(main.XMLDocument1, source, target);
    const auto emptyItemList = [&main] {
        main.ListBox2->clearLines();
        main.ItemCount = 0;
    };
    main.AutoSaveKeepingInStep([&] {
        emptyItemList();
        close();
    });
    emptyItemList();
    close();
    main.setStatusText(0, main.text(&MessageTexts::moveDone));
}

void TForm3::Button3Click()
{
    TForm1& main = *m_mainWindow;
    const int source = main.ListBox1->itemIndex() + 1;
    const int position = main.ListBox2->itemIndex() + 1;
    const int target = targetRoom();
    if (!main.databaseOpen() || source < 1 || position < 1 || target < 1)
        return;

    moveItem(main.XMLDocument1, source, position, target);
    main.AutoSaveKeepingInStep([&] {
        main.showItemsWithoutSaving();
        close();
    });
    // Closed before the main window refreshes, which saves again: a failure there must not leave this window open
    // on a source that is gone.
    close();
    main.ListBox1Click();
    main.setStatusText(0, main.text(&MessageTexts::moveDone));
}

void TForm3::Button4Click()
{
    TForm1& main = *m_mainWindow;
    TForm4& search = *main.Form4;
    const int line = search.ListBox1->itemIndex();
    const int target = targetRoom();
    if (!main.databaseOpen() || line < 0 || line > search.LastResultIndex || target < 1)
        return;

    moveItem(main.XMLDocument1, search.ResultRooms[line], search.ResultItems[line], target);
    search.finishChange([this] { close(); });
}

void TForm3::Button2Click()
{
    close();
}

void TForm3::FormCloseQuery()
{
    for (QPushButton* ok : {Button1, Button3, Button4})
        ok->hide();
    if (m_mainWindow->OpenerWindow == 1)
        m_mainWindow->setEnabled(true);
    if (m_mainWindow->OpenerWindow == 4)
        m_mainWindow->Form4->setEnabled(true);
}

void TForm3::closeEvent(QCloseEvent* event)
{
    runHandler([this] { FormCloseQuery(); });
    event->accept();
}

} // namespace vorsel
