#include "main_window/tform1.h"

#include "document/element_position.h"

#include "editing/inventory_numbers.h"
#include "move/item_moves.h"
#include "platform/ini_file.h"
#include "platform/list_box.h"
#include "printing/print_settings.h"
#include "stocktaking/tform6.h"
#include "user_files/user_files.h"

namespace vorsel {

namespace {

// The institution and the commission the sheets dialog remembers: the same people sign the sheets and the stocktake.
SheetRequest rememberedPrintChoices()
{
    return readPrintChoices(IniFile(UserFiles::settingsFile()));
}

Commission commissionOf(const SheetRequest& remembered)
{
    Commission commission;
    commission.chair = remembered.chair.toStdString();
    for (const QString& member : remembered.members)
        commission.members.push_back(member.toStdString());
    return commission;
}

} // namespace

void TForm1::N44Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    const SheetRequest remembered = rememberedPrintChoices();
    const std::optional<StocktakeStart> start
        = askStocktakeStart(this, database(), language(), ListBox1->itemIndex() + 1,
                            remembered.institution.toStdString(), commissionOf(remembered));
    if (!start)
        return;
    m_windows.stocktake->startStocktake(CurrentFileName(), *start);
}

void TForm1::N45Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    m_windows.stocktake->chooseStocktake(CurrentFileName(), this);
}

StocktakeActions TForm1::stocktakeActions()
{
    StocktakeActions actions;
    actions.moveItem = [this](Element item, Element room) { stocktakeMoveItem(item, room); };
    actions.addItem = [this](Element room, const NewItemValues& values) { stocktakeAddItem(room, values); };
    return actions;
}

// "Переместить сюда" is the move window's move of one item, with the same step, save and refresh.
void TForm1::stocktakeMoveItem(Element item, Element room)
{
    const int source = positionOf(item.parent());
    const int position = positionOf(item);
    const int target = positionOf(room);
    if (!databaseOpen() || source < 1 || position < 1 || target < 1 || source == target)
        return;
    const Session::Step step(m_session, {StepLabel::Kind::MoveItem, valuesOf(item)[0]});
    moveItem(database(), source, position, target);
    m_session.autoSaveKeepingInStep([this] { showItemsWithoutSaving(); });
    ListBox1Click();
    setStatusText(0, text(&MessageTexts::moveDone));
}

// "Добавить на месте" adds the item as "Добавить" under the item list does, into the room it was found in.
void TForm1::stocktakeAddItem(Element room, const NewItemValues& values)
{
    const int k = positionOf(room);
    if (!databaseOpen() || k < 1)
        return;
    FieldValues fields = {values.number, values.name, values.description, values.person};
    if (fields[0].empty() || fields[1].empty()) {
        showWarning(&MessageTexts::enterAddedItem);
        return;
    }
    // The number was unknown when it was scanned; someone may have given it to an item since.
    if (inventoryNumberInUse(database(), fields[0])) {
        showWarning(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    if (fields[3].empty())
        fields[3] = InventoryDatabase::attribute(room, Attribute::Person);
    checkValuesStorable(fields);
    const Session::Step step(m_session, {StepLabel::Kind::AddItem, fields[0]});
    const Element item = database().appendItem(k, database().itemCount(k) + 1);
    writeValues(database(), item, fields);
    m_session.autoSaveKeepingInStep([this] { showItemsWithoutSaving(); });
    ListBox1Click();
    setStatusText(0, text(&MessageTexts::itemCreated));
}

void TForm1::followSessionForStocktake()
{
    TForm6* const stocktake = m_windows.stocktake;
    if (!stocktake)
        return;
    // Every step, undo and redo ends here; the history is also emptied when the tree is unloaded, with nothing to
    // work out.
    m_session.historyChanged.connect([this, stocktake] {
        if (m_session.database().isLoaded())
            stocktake->databaseChanged();
    });
    // A reload brings a new tree; an undo or redo told of itself through the history already.
    m_session.treeReplaced.connect([stocktake](bool sameTree) {
        if (!sameTree)
            stocktake->databaseChanged();
    });
    // The stocktake belongs to the file it lies beside: opening that file again keeps it, any other ends it.
    m_session.opened.connect([this, stocktake] {
        if (stocktake->hasStocktake() && stocktake->databasePath() == CurrentFileName())
            stocktake->databaseChanged();
        else
            stocktake->closeStocktake();
    });
    m_session.closed.connect([stocktake] { stocktake->closeStocktake(); });
}

} // namespace vorsel
