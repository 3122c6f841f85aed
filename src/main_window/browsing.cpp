#include "main_window/tform1.h"

#include "about/tform2.h"
#include "help/help_window.h"
#include "move/tform3.h"
#include "search/tform4.h"
#include "stocktaking/tform6.h"
#include "settings/tform5.h"
#include "platform/clock.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/window_placement.h"
#include "settings/settings_file.h"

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
    const ListLineOptions options = m_options.roomLineOptions();
    QStringList lines;
    RoomCount = 1;
    // Reading never changes the tree: every position of a loaded tree holds its element.
    for (Element room : database().existingPositionalChildren(database().root(), "room")) {
        lines.append(room ? qt(buildListLine(options, room, LineText)) : QString());
        ++RoomCount;
    }
    ListBox1->addItems(lines);
    RoomCount = database().roomCount();
}

void TForm1::RefillItemList()
{
    ListBox2->clearLines();
    ItemCount = 0;
    // Without a selected room there is no room to list.
    const Element room = selectedRoom();
    if (!room)
        return;
    const ListLineOptions options = m_options.itemLineOptions();
    QStringList lines;
    ItemCount = 1;
    for (Element item : database().existingPositionalChildren(room, "object")) {
        lines.append(item ? qt(buildListLine(options, item, LineText)) : QString());
        ++ItemCount;
    }
    ListBox2->addItems(lines);
    ItemCount = InventoryDatabase::childCount(room);
}

void TForm1::ListBox1Click()
{
    if (ListBox1->itemIndex() < 0) {
        clearAllFields();
    } else {
        showRoomFields(valuesOf(database().room(ListBox1->itemIndex() + 1)));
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
    showItemFields(valuesOf(database().item(ListBox1->itemIndex() + 1, ListBox2->itemIndex() + 1)));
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
    m_windows.help->open(language());
}

void TForm1::N18Click()
{
    setEnabled(false);
    m_windows.about->open();
}

void TForm1::FormShow()
{
    applySavedSettings(m_options, m_texts, *m_windows.welcome, this);
    // The options' reports are no news to the user.
    setStatusText(0, QString());
}

bool TForm1::FormCloseQuery()
{
    if (!m_options.value(Options::Flag::AutoSave)) {
        if (ask(BoxIcon::Warning, BoxButtons::YesNo, &MessageTexts::exitQuestion) != ResultYes)
            return false;
    }
    writeSettingsFile(m_options, m_texts, this, placementToKeep());
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // While the search, move or About window holds the main window disabled, the title bar's close button does
    // nothing, as on the desktop the program was made for: the window in front still works on the database.
    if (!isEnabled() && !m_closingUnattended) {
        event->ignore();
        return;
    }
    bool canClose = false;
    runHandler([this, &canClose] {
        if (m_closingUnattended)
            writeSettingsFile(m_options, m_texts, this, placementToKeep());
        else
            canClose = FormCloseQuery();
    });
    if (!canClose && !m_closingUnattended) {
        event->ignore();
        return;
    }
    event->accept();
    for (QWidget* window : std::initializer_list<QWidget*>{m_windows.about, m_windows.move, m_windows.search,
                                                           m_windows.welcome, m_windows.help, m_windows.stocktake}) {
        if (window)
            window->hide();
    }
}

} // namespace vorsel
