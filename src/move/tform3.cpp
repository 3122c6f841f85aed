/*
 * A window that lists the rooms and moves one item, or all items of a room, to the selected one.
 * open() keeps the request, shows the OK button for its mode and fills the list. The button's
 * handler locates the source from the request's element, changes the tree within a Session::Step
 * and passes a closing callback to the request's finish, which decides when the window goes.
 * Closing runs FormCloseQuery, which gives the opener back to the user.
 */
#include "move/tform3.h"

#include "document/element_position.h"

#include "document/session.h"
#include "editing/field_values.h"
#include "language/captions.h"
#include "language/texts.h"
#include "move/item_moves.h"
#include "options/options.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/named_controls.h"
#include "platform/window_look.h"
#include "platform/window_placement.h"

#include <QCloseEvent>
#include <QPushButton>

namespace vorsel {

TForm3::TForm3(Session& session, Options& options, Texts& texts)
    : QWidget(nullptr, fixedWindowFlags())
    , m_session(session)
    , m_options(options)
    , m_texts(texts)
{
    setUpWindow(this, "Form3", "Перемещение элементов", QSize(320, 373));

    ListBox1 = makeListBox(this, "ListBox1", QRect(14, 16, 289, 300));
    // The three OK buttons share one rectangle, so only one may be visible at a time; all stay
    // hidden until open() shows one.
    Button1 = makeButton(this, "Button1", "&Ок", QRect(30, 328, 97, 33));
    Button3 = makeButton(this, "Button3", "&Ок", QRect(30, 328, 97, 33));
    Button4 = makeButton(this, "Button4", "&Ок", QRect(30, 328, 97, 33));
    Button2 = makeButton(this, "Button2", "О&тмена", QRect(189, 328, 97, 33));
    for (QPushButton* ok : {Button1, Button3, Button4})
        ok->hide();

    connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectHandler(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connectHandler(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    closeOnEscape(this, [this] { Button2Click(); });
    applyAccessibleNames(this, m_texts.language());

    connect(&m_texts, &Texts::languageChanged, this, [this](UiLanguage language) { applyCaptions(this, language); });
    // A tree that changes behind the window (another program's version loaded) may no longer hold what the window
    // was opened to move: it closes, and nothing moves.
    m_session.treeReplaced.connect([this](bool) {
        // Closing also enables the opener again through FormCloseQuery.
        if (isVisible())
            close();
    });
}

void TForm3::open(const Request& request)
{
    m_request = request;
    centreOnScreen(this);
    show();
    activateWindow();
    // The mode's numeric value is the index here, so the order must follow the Mode enumeration.
    QPushButton* const buttons[] = {Button1, Button3, Button4};
    buttons[static_cast<int>(request.mode)]->show();
    fillRooms();
}

void TForm3::fillRooms()
{
    ListBox1->clearLines();
    const InventoryDatabase& tree = m_session.database();
    const ListLineOptions options = m_options.roomLineOptions();
    QStringList lines;
    // Reading only: a room position no element is named for gives an empty line and is not created.
    for (Element room : tree.existingPositionalChildren(tree.root(), "room"))
        lines.append(room ? QString::fromStdString(listLine(options, room)) : QString());
    ListBox1->addItems(lines);
}

int TForm3::targetRoom() const
{
    return ListBox1->itemIndex() + 1;
}

void TForm3::Button1Click()
{
    // The position is worked out from the element at the click, not stored when the window opens.
    const int source = positionOf(m_request.room);
    const int target = targetRoom();
    // Without a source or a target there is nothing to move; the same room as target is no move either.
    if (!m_session.isOpen() || source < 1 || target < 1 || source == target)
        return;
    // The step lives until the handler returns, so it spans both the move and the finish callback.
    // Its label is read before the tree changes.
    const Session::Step step(m_session, {StepLabel::Kind::MoveAllItems, valuesOf(m_request.room)[0]});
    moveAllItems(m_session.database(), source, target);
    m_request.finish([this] { close(); });
}

void TForm3::Button3Click()
{
    moveOneItem();
}

void TForm3::Button4Click()
{
    moveOneItem();
}

void TForm3::moveOneItem()
{
    const int source = positionOf(m_request.item.parent());
    const int position = positionOf(m_request.item);
    const int target = targetRoom();
    // Unlike in Button1Click, the item's own room is a valid target: moveItem then makes the item
    // the last of that room.
    if (!m_session.isOpen() || source < 1 || position < 1 || target < 1)
        return;
    const Session::Step step(m_session, {StepLabel::Kind::MoveItem, valuesOf(m_request.item)[0]});
    moveItem(m_session.database(), source, position, target);
    m_request.finish([this] { close(); });
}

void TForm3::Button2Click()
{
    close();
}

void TForm3::FormCloseQuery()
{
    // Hiding all three leaves no button from this request on top of the one the next open() shows.
    for (QPushButton* ok : {Button1, Button3, Button4})
        ok->hide();
    // The main window disables itself before it calls open(), so without this it would stay
    // unusable.
    if (m_request.opener)
        m_request.opener->setEnabled(true);
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery returns nothing, so it cannot refuse the close.
    runHandler([this] { FormCloseQuery(); });
    event->accept();
}

} // namespace vorsel
