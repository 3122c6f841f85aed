#include "search/tform4.h"

#include "editing/field_values.h"
#include "editing/item_removal.h"
#include "main_window/tform1.h"
#include "move/tform3.h"
#include "platform/list_box.h"
#include "platform/message_box.h"

#include <QLineEdit>

namespace vorsel {

void TForm4::finishChange(const std::function<void()>& afterSave)
{
    TForm1& main = *m_mainWindow;
    const auto rebuildHits = [this] {
        RerunSearch();
        clearFoundFields();
    };
    main.AutoSaveKeepingInStep([&] {
        rebuildHits();
        if (afterSave)
            afterSave();
        main.showItemsWithoutSaving();
    });
    if (afterSave)
        afterSave();
    // The main window's refresh re-orders the items of its selected room in the tree, so the hits are rebuilt after
    // it: rebuilt before, a line could stand for a position another item has taken since.
    try {
        main.ListBox1Click();
    } catch (...) {
        rebuildHits();
        throw;
    }
    rebuildHits();
}

void TForm4::Button2Click()
{
    const int line = selectedHit();
    if (line < 0) {
        warn(&MessageTexts::selectFoundItem);
        return;
    }
    if (Edit5->text().isEmpty() || Edit6->text().isEmpty()) {
        warn(&MessageTexts::enterFoundItem);
        return;
    }
    const Element item = foundItem(line);
    if (numberTakenByAnother(m_mainWindow->XMLDocument1, item, Edit5->text().toStdString())) {
        warn(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    writeFields(m_mainWindow->XMLDocument1, item, Edit5, Edit6, Edit7, Edit8);
    finishChange();
}

void TForm4::Button4Click()
{
    const int line = selectedHit();
    if (line < 0) {
        warn(&MessageTexts::selectFoundItem);
        return;
    }
    const int answer
        = MessageBox::show(this, BoxIcon::Confirmation, BoxButtons::YesCancel,
                           m_mainWindow->text(&MessageTexts::removeItemsQuestion), m_mainWindow->language());
    if (answer != ResultYes)
        return;
    RemoveItemAt(m_mainWindow->XMLDocument1, ResultRooms[line], ResultItems[line]);
    finishChange();
}

void TForm4::ListBox1DblClick()
{
    // The move needs the hit line itself: Edit2 keeps the last clicked hit's room after a new search, while no line
    // is selected.
    if (Edit2->text().isEmpty() || selectedHit() < 0)
        return;
    setEnabled(false);
    m_mainWindow->OpenerWindow = 4;
    m_mainWindow->Form3->showWithButton(m_mainWindow->Form3->Button4);
}

} // namespace vorsel
