#include "main_window/tform1.h"

#include "about/tform2.h"
#include "move/tform3.h"
#include "platform/clock.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/window_placement.h"
#include "search/tform4.h"
#include "settings/settings_file.h"
#include "settings/tform5.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace vorsel {

namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void TForm1::RefillRoomList()
{
    ListBox1->clearLines();
    ListBox2->clearLines();
    const ListLineOptions options = roomLineOptions();
    QStringList lines;
    RoomCount = 1;
    for (Element room : XMLDocument1.positionalChildren(XMLDocument1.root(), "room")) {
        lines.append(qt(buildListLine(options, room, LineText)));
        ++RoomCount;
    }
    ListBox1->addItems(lines);
    RoomCount = XMLDocument1.roomCount();
}

QStringList TForm1::roomLinesAsTheyStand()
{
    const ListLineOptions options = roomLineOptions();
    QStringList lines;
    for (Element room : XMLDocument1.existingPositionalChildren(XMLDocument1.root(), "room"))
        lines.append(qt(buildListLine(options, room, LineText)));
    return lines;
}

void TForm1::RefillItemList()
{
    const int k = ListBox1->itemIndex() + 1;
    ListBox2->clearLines();
    ItemCount = 0;
    // Without a selected room there is no room to list; looking up position 0 would create an element "room0".
    if (k < 1)
        return;
    const ListLineOptions options = itemLineOptions();
    QStringList lines;
    ItemCount = 1;
    for (Element item : XMLDocument1.positionalChildren(XMLDocument1.room(k), "object")) {
        lines.append(qt(buildListLine(options, item, LineText)));
        ++ItemCount;
    }
    ListBox2->addItems(lines);
    ItemCount = XMLDocument1.itemCount(k);
}

void TForm1::ListBox1Click()
{
    if (ListBox1->itemIndex() < 0) {
        clearAllFields();
    } else {
        const Element room = XMLDocument1.room(ListBox1->itemIndex() + 1);
        Edit1->setText(qt(InventoryDatabase::attribute(room, Attribute::Number)));
        Edit2->setText(qt(InventoryDatabase::attribute(room, Attribute::Name)));
        Edit3->setText(qt(InventoryDatabase::attribute(room, Attribute::Description)));
        Edit4->setText(qt(InventoryDatabase::attribute(room, Attribute::Person)));
        ListBox2->clearLines();
        clearItemFields();
        RefillItemList();
    }
    ComboBox2Change();
}

void TForm1::ListBox2Click()
{
    // An item line means nothing without the room it belongs to.
    if (ListBox2->itemIndex() < 0 || ListBox1->itemIndex() < 0) {
        clearItemFields();
        return;
    }
    const Element item = XMLDocument1.item(ListBox1->itemIndex() + 1, ListBox2->itemIndex() + 1);
    Edit5->setText(qt(InventoryDatabase::attribute(item, Attribute::Number)));
    Edit6->setText(qt(InventoryDatabase::attribute(item, Attribute::Name)));
    Edit7->setText(qt(InventoryDatabase::attribute(item, Attribute::Description)));
    Edit8->setText(qt(InventoryDatabase::attribute(item, Attribute::Person)));
}

void TForm1::Timer1Timer()
{
    QLocale locale = QLocale::system();
    // The long format may carry the time zone, which the narrow clock panel has no room for.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    setStatusText(3, locale.toString(Clock::now().time(), format.trimmed()));
}

void TForm1::N14Click()
{
    // There is no help to show.
}

void TForm1::N18Click()
{
    OpenerWindow = 1;
    setEnabled(false);
    centreOnScreen(Form2);
    Form2->show();
}

void TForm1::FormShow()
{
    applySavedSettings(*this);
}

bool TForm1::FormCloseQuery()
{
    if (!N9->isChecked()) {
        if (ask(BoxIcon::Warning, BoxButtons::YesNo, &MessageTexts::exitQuestion) != ResultYes)
            return false;
    }
    writeSettingsFile(*this);
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // While the search, move or About window holds the main window disabled, the title bar's close button does
    // nothing, as on the desktop the program was made for: the window in front still works on the database.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    bool canClose = false;
    runHandler([this, &canClose] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    for (QWidget* window : std::initializer_list<QWidget*>{Form2, Form3, Form4, Form5}) {
        if (window)
            window->hide();
    }
}

} // namespace vorsel
