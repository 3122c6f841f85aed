#include "search/tform4.h"

#include "editing/inventory_numbers.h"
#include "editing/item_removal.h"
#include "main_window/tform1.h"
#include "move/failed_save.h"
#include "move/tform3.h"
#include "platform/list_box.h"
#include "platform/message_box.h"

#include <QLineEdit>

namespace vorsel {

namespace {

std::string textOf(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

void TForm4::finishChange(const std::function<void()>& afterSave)
{
    TForm1& main = *m_mainWindow;
    const auto rebuildHits = [this] {
        RerunSearch();
        clearFoundFields();
    };
    autoSaveOrBringInStep(main, [&] {
        rebuildHits();
        if (afterSave)
            afterSave();
        showMainItemsWithoutSaving(main);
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
    InventoryDatabase& database = m_mainWindow->XMLDocument1;
    const Element item = foundItem(line);
    const std::string number = textOf(Edit5);
    // Keeping the item's own number is always allowed, even where another item shares it.
    if (number != InventoryDatabase::attribute(item, Attribute::Number) && inventoryNumberInUse(database, number)) {
        warn(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    InventoryDatabase::setAttribute(item, Attribute::Number, number);
    InventoryDatabase::setAttribute(item, Attribute::Name, textOf(Edit6));
    InventoryDatabase::setAttribute(item, Attribute::Description, textOf(Edit7));
    InventoryDatabase::setAttribute(item, Attribute::Person, textOf(Edit8));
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
