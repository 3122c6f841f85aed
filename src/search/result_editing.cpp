#include "search/tform4.h"

#include "document/session.h"
#include "editing/field_values.h"
#include "editing/item_removal.h"
#include "language/texts.h"
#include "move/tform3.h"
#include "platform/list_box.h"
#include "platform/message_box.h"

#include <QLineEdit>

namespace vorsel {

void TForm4::finishChange(const std::function<void()>& afterSave)
{
    const auto rebuildHits = [this] {
        RerunSearch();
        clearFoundFields();
    };
    m_session.autoSaveKeepingInStep([&] {
        rebuildHits();
        if (afterSave)
            afterSave();
        m_session.itemsChangedElsewhere.send(false);
    });
    if (afterSave)
        afterSave();
    // The main window's refresh re-orders the items of its selected room in the tree, so the hits are rebuilt after
    // it: rebuilt before, a line could stand for a position another item has taken since.
    try {
        m_session.itemsChangedElsewhere.send(true);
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
    if (numberTakenByAnother(m_session.database(), item, Edit5->text().toStdString())) {
        warn(&MessageTexts::duplicateInventoryNumber);
        return;
    }
    const FieldValues values = {Edit5->text().toStdString(), Edit6->text().toStdString(),
                                Edit7->text().toStdString(), Edit8->text().toStdString()};
    const Session::Step step(m_session, {StepLabel::Kind::ChangeItem, valuesOf(item)[0]});
    writeValues(m_session.database(), item, values);
    finishChange();
}

void TForm4::Button4Click()
{
    const int line = selectedHit();
    if (line < 0) {
        warn(&MessageTexts::selectFoundItem);
        return;
    }
    const int answer = MessageBox::show(this, BoxIcon::Confirmation, BoxButtons::YesCancel,
                                        m_texts.text(&MessageTexts::removeItemsQuestion), m_texts.language());
    if (answer != ResultYes)
        return;
    const Session::Step step(m_session, {StepLabel::Kind::DeleteItem, valuesOf(foundItem(line))[0]});
    RemoveItemAt(m_session.database(), ResultRooms[line], ResultItems[line]);
    finishChange();
}

void TForm4::ListBox1DblClick()
{
    // The move needs the hit line itself: Edit2 keeps the last clicked hit's room after a new search, while no line
    // is selected.
    const int line = selectedHit();
    if (Edit2->text().isEmpty() || line < 0)
        return;
    setEnabled(false);
    TForm3::Request request;
    request.mode = TForm3::Mode::FoundItem;
    request.room = foundRoom(line);
    request.item = foundItem(line);
    request.opener = this;
    request.finish = [this](const std::function<void()>& closeWindow) { finishChange(closeWindow); };
    m_moveWindow.open(request);
}

} // namespace vorsel
