/*
 * Lets the user choose which labels to print, on what sheet and from which place, and hands the
 * choice back as a request and as settings to keep. Two free functions first turn the inventory
 * into plain lists of rooms and persons, so the dialog itself never reads the database; persons
 * may arrive later through setPersons(). The controls hold most of the choice, and a change in
 * them flows through small handlers that end in updateSummary(). The shared flag m_filling keeps
 * those handlers quiet while code, not the user, sets values. Rooms are known throughout by their
 * position counted from 1, and accept() closes the dialog only when the format and scope give
 * something to print.
 */
#include "labels/label_dialog.h"

#include "document/responsible_person.h"
#include "labels/label_output.h"
#include "language/messages.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"

#include <QButtonGroup>
#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace vorsel {

namespace {

// The dialog's own captions, by object name: Russian, English.
struct Caption
{
    // The object name given to the control, and the key that caption() looks up.
    const char* control;
    // Both texts are UTF-8. An ampersand marks the shortcut letter, so letters have to be kept
    // apart within each language separately.
    const char* russian;
    const char* english;
};

// A new control needs a row here under exactly the name passed to caption(), because a key without
// a row yields an empty text and no error.
const Caption kCaptions[] = {
    {"", "Этикетки", "Labels"},
    {"KindGroup", "Для чего", "For"},
    {"ItemLabels", "Этикетки на &предметы", "Labels for &items"},
    {"DoorLabels", "Таблички на &двери кабинетов", "Labels for room &doors"},
    {"RoomGroup", "Какие кабинеты", "Which rooms"},
    {"SelectedRoom", "Выбранный кабинет", "The selected room"},
    {"ChosenRooms", "Отмеченные ка&бинеты:", "The roo&ms ticked below:"},
    {"AllRooms", "Все &кабинеты", "&All rooms"},
    {"PersonRooms", "Ответственного &лица:", "B&y responsible person:"},
    {"SheetGroup", "Лист", "Sheet"},
    {"FormatLabel", "&Формат:", "&Format:"},
    {"CustomColumnsLabel", "&Столбцов:", "Col&umns:"},
    {"CustomRowsLabel", "&Рядов:", "&Rows:"},
    {"CustomWidthLabel", "&Ширина этикетки:", "Label &width:"},
    {"CustomHeightLabel", "В&ысота этикетки:", "Label h&eight:"},
    {"CustomLeftLabel", "Поле сл&ева:", "&Left margin:"},
    {"CustomTopLabel", "Поле сверх&у:", "&Top margin:"},
    {"CustomColumnGapLabel", "Промежуток между столбца&ми:", "&Gap between columns:"},
    {"CustomRowGapLabel", "Проме&жуток между рядами:", "Gap &between rows:"},
    {"StartPositionLabel", "&Начать с этикетки №:", "Start at label &No.:"},
    {"CalibrationGroup", "Калибровка принтера", "Printer calibration"},
    {"OffsetXLabel", "Сдвиг впр&аво:", "Shift rig&ht:"},
    {"OffsetYLabel", "Сдвиг вни&з:", "Shift d&own:"},
    {"CalibrationPage", "Страница калибровк&и…", "Calibration &page…"},
    {"OkButton", "&ОК", "O&K"},
    {"CancelButton", "О&тмена", "&Cancel"},
};

// Words the dialog puts together itself.
struct DialogWords
{
    // The placeholders are filled with QString::arg(), which replaces the lowest number first, so
    // the callers must pass their values in the order noted beside each field.
    const char* selectedRoom; // %1 the room
    const char* noSelectedRoom;
    const char* startPlace; // %1 row, %2 column
    const char* summary; // %1 labels, %2 sheets
    const char* millimetre;
    const char* noRoomsTicked;
    const char* nothingToPrint;
    const char* formatNoLabels; // %1 columns, %2 rows
    const char* formatTooSmall; // %1 mm
    const char* formatNegative;
    const char* formatOffSheet;
};

// The entries are matched to the fields by position alone: this list and kEnglish must both follow
// the order of DialogWords, and swapping two lines would still compile.
const DialogWords kRussian = {
    "&Выбранный кабинет: %1",
    "&Выбранный кабинет (не выбран)",
    "ряд %1, место %2",
    "Этикеток: %1, листов: %2",
    " мм",
    "Отметьте хотя бы один кабинет в списке",
    "Печатать нечего: в выбранных кабинетах нет предметов",
    "В своём формате должно быть от 1 до %1 столбцов и от 1 до %2 рядов",
    "Этикетка своего формата должна быть не меньше %1 мм в ширину и в высоту",
    "Поля и промежутки своего формата не могут быть меньше нуля",
    "Этикетки своего формата не помещаются на лист A4 (210×297 мм)",
};

const DialogWords kEnglish = {
    "The &selected room: %1",
    "The &selected room (none is selected)",
    "row %1, place %2",
    "Labels: %1, sheets: %2",
    " mm",
    "Tick at least one room in the list",
    "There is nothing to print: the chosen rooms hold no items",
    "A custom format has 1 to %1 columns and 1 to %2 rows",
    "A custom label must be at least %1 mm wide and high",
    "The margins and gaps of a custom format cannot be below zero",
    "The labels of the custom format do not fit on an A4 sheet (210×297 mm)",
};

// Any language other than English gets the Russian words, the same fallback that caption() uses.
const DialogWords& wordsOf(UiLanguage language)
{
    return language == UiLanguage::English ? kEnglish : kRussian;
}

// Scans the table from the top, which is short enough for that, and compares names byte by byte,
// so case matters.
QString caption(const char* control, UiLanguage language)
{
    for (const Caption& row : kCaptions) {
        if (qstrcmp(row.control, control) == 0)
            return QString::fromUtf8(language == UiLanguage::English ? row.english : row.russian);
    }
    return QString();
}

// A room without a name shows its number alone, so no trailing space is left: "12" stays "12",
// while "12" with "Physics" gives "12 Physics".
QString roomText(const LabelRoom& room)
{
    return room.name.isEmpty() ? room.number : room.number + QLatin1Char(' ') + room.name;
}

// Returns the pointer with its own type, so a widget can be created, named and stored in one
// expression. The names are plain Latin-1 and are not translated.
template<typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Counts for each person the rooms they keep and, separately, the items they answer for. The two
// need not go together: if A keeps a room of three items and B answers for one of them, A gets one
// room and two items, B no room and one item.
std::vector<LabelPerson> labelPersons(const InventoryDatabase& database)
{
    // Counted where the values stand, and turned into texts once each: a large school has a million items but a few
    // thousand people.
    std::unordered_map<std::string_view, LabelPerson> found;
    // Without a loaded database the map stays empty and so does the result, which leaves the
    // person choice disabled in the dialog.
    if (database.isLoaded()) {
        for (Element room : database.existingPositionalChildren(database.root(), "room")) {
            if (!room)
                continue;
            // The view points into the database's own text and becomes a map key, so nothing may
            // change the database until the names are converted below.
            const std::string_view keeper = room.attribute(attributeName(Attribute::Person)).value();
            if (!keeper.empty())
                ++found[keeper].rooms;
            for (Element item : database.existingPositionalChildren(room, "object")) {
                // A missing element gives an empty view here and is passed over like an item
                // nobody answers for.
                const std::string_view person = item ? answeringPerson(item) : std::string_view();
                if (!person.empty())
                    ++found[person].items;
            }
        }
    }
    std::vector<LabelPerson> persons;
    persons.reserve(found.size());
    // The name is filled in only now, once per person, because during the count the key alone
    // identifies the entry.
    for (auto& [name, person] : found) {
        person.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        persons.push_back(person);
    }
    // The map has no useful order, so the list is sorted here. Russian collation is used whatever
    // the dialog's language, since plain code point order would misplace letters such as "Ё".
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    std::sort(persons.begin(), persons.end(),
              [&](const LabelPerson& a, const LabelPerson& b) { return collator.compare(a.name, b.name) < 0; });
    return persons;
}

// Gives one entry per room position, in database order, so that entry i describes the room at
// position i + 1. The dialog's list rows and the positions in the request rest on this.
std::vector<LabelRoom> labelRooms(const InventoryDatabase& database)
{
    std::vector<LabelRoom> rooms;
    for (const Element room : database.existingPositionalChildren(database.root(), "room")) {
        LabelRoom entry;
        // A position without an element still gets a blank entry. Skipping it would shift all
        // later rooms by one, and the wrong rooms would be printed.
        if (room) {
            entry.number = QString::fromStdString(InventoryDatabase::attribute(room, Attribute::Number));
            entry.name = QString::fromStdString(InventoryDatabase::attribute(room, Attribute::Name));
            entry.itemCount = InventoryDatabase::childCount(room);
        }
        rooms.push_back(entry);
    }
    return rooms;
}

// Both the selected room and the chosen rooms are positions counted from 1. The initial state is
// set in a fixed order: members, controls, values, and then one pass of the handlers.
LabelDialog::LabelDialog(UiLanguage language, std::vector<LabelRoom> rooms, std::optional<int> selectedRoom,
                         const std::vector<int>& chosenRooms, const LabelSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_language(language)
    , m_rooms(std::move(rooms))
    , m_settings(settings)
{
    // A position outside the list is dropped here, so later code may index m_rooms with it
    // unchecked. This has to precede buildControls(), which puts the room into a button's text.
    if (selectedRoom && *selectedRoom >= 1 && *selectedRoom <= static_cast<int>(m_rooms.size()))
        m_selectedRoom = selectedRoom;
    // The default action of the calibration button, until setCalibrationHandler() replaces it.
    m_calibration = [this](const LabelFormat& format, QPointF offset) {
        previewCalibrationPage(this, format, offset, m_language);
    };
    setObjectName(QStringLiteral("LabelOptions"));
    setWindowTitle(caption("", language));
    buildControls();

    // The handlers are already connected. Without the flag, ticking the chosen rooms below would
    // make roomTicked() switch the choice to "rooms ticked", away from the selected room or all
    // rooms.
    m_filling = true;
    (m_selectedRoom ? m_selectedRoomButton : m_allRoomsButton)->setChecked(true);
    m_selectedRoomButton->setEnabled(m_selectedRoom.has_value());
    for (const int position : chosenRooms) {
        // Positions that no longer fit the list are ignored. List rows count from 0, hence the
        // step down by one.
        if (position >= 1 && position <= m_roomList->count())
            m_roomList->item(position - 1)->setCheckState(Qt::Checked);
    }
    // An id that matches no format leaves the first standard one selected.
    int formatIndex = 0;
    const auto& standard = standardLabelFormats();
    for (std::size_t i = 0; i < standard.size(); ++i) {
        if (standard[i].id == settings.formatId)
            formatIndex = static_cast<int>(i);
    }
    // The custom entry stands right after the standard ones in the combo box, so its index equals
    // their number: with five standard formats it is 5.
    if (settings.formatId == QLatin1String(kCustomFormatId))
        formatIndex = static_cast<int>(standard.size());
    m_format->setCurrentIndex(formatIndex);
    m_offsetX->setValue(settings.offset.x());
    m_offsetY->setValue(settings.offset.y());
    m_filling = false;
    // Called by hand because the flag held back the signal, and index 0 would not have sent one at
    // all. It fills the size boxes, the start limit and the first summary.
    formatChosen();
}

LabelDialog::~LabelDialog() = default;

// Creates the controls group by group and connects them only at the end. Otherwise first values,
// such as the format combo's first item becoming current, would run handlers while later controls
// do not exist yet.
void LabelDialog::buildControls()
{
    const UiLanguage lang = m_language;
    const DialogWords& words = wordsOf(lang);
    // Decides the decimal separator in the length boxes: a point in English, a comma in Russian.
    const QLocale locale(lang == UiLanguage::English ? QLocale::English : QLocale::Russian);
    auto* layout = new QVBoxLayout(this);

    auto* kindGroup = named(new QGroupBox(caption("KindGroup", lang), this), "KindGroup");
    auto* kindLayout = new QVBoxLayout(kindGroup);
    m_itemLabels = named(new QRadioButton(caption("ItemLabels", lang), kindGroup), "ItemLabels");
    m_doorLabels = named(new QRadioButton(caption("DoorLabels", lang), kindGroup), "DoorLabels");
    m_itemLabels->setChecked(true);
    kindLayout->addWidget(m_itemLabels);
    kindLayout->addWidget(m_doorLabels);
    layout->addWidget(kindGroup);

    auto* roomGroup = named(new QGroupBox(caption("RoomGroup", lang), this), "RoomGroup");
    auto* roomLayout = new QVBoxLayout(roomGroup);
    // A button reads an ampersand in its text as a shortcut mark, so the room's own text goes
    // through escapeMnemonics() before it is inserted.
    const QString selected = m_selectedRoom
        ? QString::fromUtf8(words.selectedRoom).arg(escapeMnemonics(roomText(m_rooms[*m_selectedRoom - 1])))
        : QString::fromUtf8(words.noSelectedRoom);
    m_selectedRoomButton = named(new QRadioButton(selected, roomGroup), "SelectedRoom");
    m_chosenRoomsButton = named(new QRadioButton(caption("ChosenRooms", lang), roomGroup), "ChosenRooms");
    m_roomList = named(new QListWidget(roomGroup), "RoomChoice");
    // The list has no label of its own, so screen readers get the caption of its radio button,
    // without shortcut mark and colon.
    m_roomList->setAccessibleName(withoutMnemonic(caption("ChosenRooms", lang)).remove(QLatin1Char(':')));
    for (const LabelRoom& room : m_rooms) {
        // Giving the list as parent appends the item, so row i holds the room at position i + 1.
        auto* item = new QListWidgetItem(roomText(room), m_roomList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // All four scope buttons are children of roomGroup, which makes them exclude each other even
    // though the person button sits in a nested layout. The kind buttons have another parent and
    // form a separate choice.
    m_allRoomsButton = named(new QRadioButton(caption("AllRooms", lang), roomGroup), "AllRooms");
    m_personButton = named(new QRadioButton(caption("PersonRooms", lang), roomGroup), "PersonRooms");
    m_personCombo = named(new QComboBox(roomGroup), "PersonChoice");
    m_personCombo->setAccessibleName(withoutMnemonic(caption("PersonRooms", lang)).remove(QLatin1Char(':')));
    // Stays disabled until setPersons() brings at least one person.
    m_personButton->setEnabled(false);
    m_personCombo->setEnabled(false);
    // Which items are a person's is not plain from the choice alone: the rule is said where the person is chosen.
    const MessageTexts& messages = lang == UiLanguage::English ? englishMessages() : russianMessages();
    auto* personRule = named(new QLabel(QString::fromUtf8(messages.personsItemsRule), roomGroup), "PersonRuleLabel");
    personRule->setWordWrap(true);
    roomLayout->addWidget(m_selectedRoomButton);
    roomLayout->addWidget(m_chosenRoomsButton);
    roomLayout->addWidget(m_roomList);
    roomLayout->addWidget(m_allRoomsButton);
    auto* personRow = new QHBoxLayout;
    personRow->addWidget(m_personButton);
    personRow->addWidget(m_personCombo, 1);
    roomLayout->addLayout(personRow);
    roomLayout->addWidget(personRule);
    layout->addWidget(roomGroup);

    auto* sheetGroup = named(new QGroupBox(caption("SheetGroup", lang), this), "SheetGroup");
    auto* sheetLayout = new QFormLayout(sheetGroup);
    m_format = named(new QComboBox(sheetGroup), "LabelFormat");
    const LabelTexts& texts = LabelTexts::of(lang);
    // Added in the order of the list, so a combo index is also an index into
    // standardLabelFormats(); shownFormat() depends on it. The custom entry must stay last.
    for (const LabelFormat& format : standardLabelFormats())
        m_format->addItem(formatName(format.columns, format.rows, format.labelWidth, format.labelHeight, lang));
    m_format->addItem(texts.customFormat);
    // The buddy takes the focus when the label's shortcut is pressed, so it must be the field
    // itself and not a layout around it.
    const auto label = [&](const char* name, QWidget* buddy) {
        auto* text = named(new QLabel(caption(name, lang), sheetGroup), name);
        text->setBuddy(buddy);
        sheetLayout->addRow(text, buddy);
    };
    label("FormatLabel", m_format);
    const auto spin = [&](const char* name, int maximum) {
        auto* box = named(new QSpinBox(sheetGroup), name);
        box->setRange(1, maximum);
        return box;
    };
    // A box rounds to one decimal, so it may show a size less exactly than the format holds it.
    // For that reason shownFormat() does not read the boxes back.
    const auto length = [&](const char* name, double minimum, double maximum) {
        auto* box = named(new QDoubleSpinBox(sheetGroup), name);
        box->setLocale(locale);
        box->setDecimals(1);
        box->setRange(minimum, maximum);
        box->setSingleStep(0.1);
        box->setSuffix(QString::fromUtf8(words.millimetre));
        return box;
    };
    m_columns = spin("CustomColumns", kMaxColumns);
    m_rows = spin("CustomRows", kMaxRows);
    m_width = length("CustomWidth", kMinLabelMm, kA4WidthMm);
    m_height = length("CustomHeight", kMinLabelMm, kA4HeightMm);
    m_left = length("CustomLeft", 0, kA4WidthMm);
    m_top = length("CustomTop", 0, kA4HeightMm);
    m_columnGap = length("CustomColumnGap", 0, kA4WidthMm);
    m_rowGap = length("CustomRowGap", 0, kA4HeightMm);
    label("CustomColumnsLabel", m_columns);
    label("CustomRowsLabel", m_rows);
    label("CustomWidthLabel", m_width);
    label("CustomHeightLabel", m_height);
    label("CustomLeftLabel", m_left);
    label("CustomTopLabel", m_top);
    label("CustomColumnGapLabel", m_columnGap);
    label("CustomRowGapLabel", m_rowGap);
    auto* startRow = new QHBoxLayout;
    // The limit of 1 is provisional; startChanged() raises it to the number of labels on a sheet.
    m_start = spin("StartPosition", 1);
    m_startPlace = named(new QLabel(sheetGroup), "StartPlace");
    startRow->addWidget(m_start);
    startRow->addWidget(m_startPlace, 1);
    auto* startLabel = named(new QLabel(caption("StartPositionLabel", lang), sheetGroup), "StartPositionLabel");
    startLabel->setBuddy(m_start);
    sheetLayout->addRow(startLabel, startRow);
    layout->addWidget(sheetGroup);

    auto* calibrationGroup = named(new QGroupBox(caption("CalibrationGroup", lang), this), "CalibrationGroup");
    auto* calibrationLayout = new QGridLayout(calibrationGroup);
    m_offsetX = length("OffsetX", -kMaxOffsetMm, kMaxOffsetMm);
    m_offsetY = length("OffsetY", -kMaxOffsetMm, kMaxOffsetMm);
    // The length() helper makes its boxes children of the sheet group, so these two are moved to
    // the group that displays them.
    m_offsetX->setParent(calibrationGroup);
    m_offsetY->setParent(calibrationGroup);
    auto* offsetXLabel = named(new QLabel(caption("OffsetXLabel", lang), calibrationGroup), "OffsetXLabel");
    auto* offsetYLabel = named(new QLabel(caption("OffsetYLabel", lang), calibrationGroup), "OffsetYLabel");
    offsetXLabel->setBuddy(m_offsetX);
    offsetYLabel->setBuddy(m_offsetY);
    auto* calibrationButton
        = named(new QPushButton(caption("CalibrationPage", lang), calibrationGroup), "CalibrationPage");
    calibrationLayout->addWidget(offsetXLabel, 0, 0);
    calibrationLayout->addWidget(m_offsetX, 0, 1);
    calibrationLayout->addWidget(offsetYLabel, 1, 0);
    calibrationLayout->addWidget(m_offsetY, 1, 1);
    // Third column, spanning both offset rows.
    calibrationLayout->addWidget(calibrationButton, 0, 2, 2, 1);
    layout->addWidget(calibrationGroup);

    m_summary = named(new QLabel(this), "LabelCount");
    layout->addWidget(m_summary);
    auto* buttons = new QDialogButtonBox(this);
    // The buttons are added with the dialog's own captions instead of as standard buttons, so
    // their text follows the language passed in and not Qt's translation.
    auto* ok = named(buttons->addButton(caption("OkButton", lang), QDialogButtonBox::AcceptRole), "OkButton");
    auto* cancel
        = named(buttons->addButton(caption("CancelButton", lang), QDialogButtonBox::RejectRole), "CancelButton");
    ok->setDefault(true);
    layout->addWidget(buttons);

    // Calls the dialog's own accept(), which may refuse and leave the dialog open.
    connectHandler(ok, &QPushButton::clicked, this, [this] { accept(); });
    connectHandler(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connectHandler(m_format, &QComboBox::currentIndexChanged, this, [this] { formatChosen(); });
    for (QSpinBox* box : {m_columns, m_rows})
        connectHandler(box, &QSpinBox::valueChanged, this, [this] { customChanged(); });
    for (QDoubleSpinBox* box : {m_width, m_height, m_left, m_top, m_columnGap, m_rowGap})
        connectHandler(box, &QDoubleSpinBox::valueChanged, this, [this] { customChanged(); });
    connectHandler(m_start, &QSpinBox::valueChanged, this, [this] { startChanged(); });
    // A switch toggles two buttons, the one going off and the one coming on, so the handler runs
    // twice; the last run sees the final choice.
    for (QRadioButton* button :
         {m_itemLabels, m_doorLabels, m_selectedRoomButton, m_chosenRoomsButton, m_allRoomsButton, m_personButton})
        connectHandler(button, &QRadioButton::toggled, this, [this] { scopeChanged(); });
    // Choosing a person means that person's items are wanted.
    connectHandler(m_personCombo, &QComboBox::activated, this, [this] {
        if (!m_personButton->isChecked())
            m_personButton->setChecked(true);
        // Needed when the person changes while the button is already on, since then nothing is
        // toggled. The signal "activated" comes only from the user, so filling the combo box does
        // not alter the scope.
        updateSummary();
    });
    QObject::connect(m_roomList, &QListWidget::itemChanged, this,
                     [this](QListWidgetItem* item) { runHandler([&] { roomTicked(item); }); });
    // The handler is looked up at the click, so one set after construction is used too.
    connectHandler(calibrationButton, &QPushButton::clicked, this,
                   [this] { m_calibration(shownFormat(), QPointF(m_offsetX->value(), m_offsetY->value())); });
}

// Replaces the whole list and keeps the order given, because the combo index serves as the index
// into m_persons. Refilling makes the first person current but does not select the person scope.
void LabelDialog::setPersons(std::vector<LabelPerson> persons)
{
    m_persons = std::move(persons);
    m_personCombo->clear();
    for (const LabelPerson& person : m_persons)
        m_personCombo->addItem(person.name);
    m_personButton->setEnabled(!m_persons.empty());
    m_personCombo->setEnabled(!m_persons.empty());
    updateSummary();
}

// Null unless the person scope is on and a person is current. The pointer leads into m_persons and
// is good only until the next setPersons().
const LabelPerson* LabelDialog::requestedPerson() const
{
    const int index = m_personCombo->currentIndex();
    return m_personButton->isChecked() && index >= 0 && index < int(m_persons.size()) ? &m_persons[index] : nullptr;
}

// The handler must be callable, as the button invokes it without testing it.
void LabelDialog::setCalibrationHandler(std::function<void(const LabelFormat&, QPointF)> handler)
{
    m_calibration = std::move(handler);
}

// Each setValue() would otherwise run customChanged(), which stores all eight boxes at once: going
// from a shown 3 by 8 to a custom 2 by 5, the first step would store 2 by 8. The earlier flag is
// put back, not simply cleared, so a caller that is itself filling stays protected.
void LabelDialog::showFormat(const LabelFormat& format)
{
    const bool filling = m_filling;
    m_filling = true;
    m_columns->setValue(format.columns);
    m_rows->setValue(format.rows);
    m_width->setValue(format.labelWidth);
    m_height->setValue(format.labelHeight);
    m_left->setValue(format.leftMargin);
    m_top->setValue(format.topMargin);
    m_columnGap->setValue(format.columnGap);
    m_rowGap->setValue(format.rowGap);
    m_filling = filling;
}

// The format in force, as a copy: a standard one taken exactly from the list, or the custom one
// from m_settings for any other index.
LabelFormat LabelDialog::shownFormat() const
{
    const auto& standard = standardLabelFormats();
    const int index = m_format->currentIndex();
    if (index >= 0 && index < static_cast<int>(standard.size()))
        return standard[index];
    return m_settings.custom;
}

// Records the chosen id and brings the boxes in line with it. The stored custom sizes are left
// alone when a standard format is picked, so they reappear when the user returns to the custom
// entry.
void LabelDialog::formatChosen()
{
    if (m_filling)
        return;
    const bool custom = m_format->currentIndex() >= static_cast<int>(standardLabelFormats().size());
    m_settings.formatId = custom ? QString::fromLatin1(kCustomFormatId) : shownFormat().id;
    // A standard format's sizes are shown for reference; only the custom format's can be changed.
    showFormat(shownFormat());
    for (QWidget* box :
         std::initializer_list<QWidget*>{m_columns, m_rows, m_width, m_height, m_left, m_top, m_columnGap, m_rowGap})
        box->setEnabled(custom);
    startChanged();
}

// Stores the boxes as the custom format, but only for the user's own edits while the custom entry
// is current. Without the index test, a standard format's sizes could overwrite the custom ones.
void LabelDialog::customChanged()
{
    if (m_filling || m_format->currentIndex() < static_cast<int>(standardLabelFormats().size()))
        return;
    LabelFormat& custom = m_settings.custom;
    custom.columns = m_columns->value();
    custom.rows = m_rows->value();
    custom.labelWidth = m_width->value();
    custom.labelHeight = m_height->value();
    custom.leftMargin = m_left->value();
    custom.topMargin = m_top->value();
    custom.columnGap = m_columnGap->value();
    custom.rowGap = m_rowGap->value();
    startChanged();
}

// Runs after a change of format as well as of the start itself, because the number of labels on a
// sheet limits the start and the number of columns decides its row and place.
void LabelDialog::startChanged()
{
    const LabelFormat format = shownFormat();
    // Lowering the maximum can lower the value, which calls this method again from inside. The
    // nested call must restore the flag to true, not false, so that only the outer call updates
    // the summary.
    const bool filling = m_filling;
    m_filling = true;
    m_start->setMaximum(std::max(1, format.labelsPerSheet()));
    m_filling = filling;
    // Slots count from 0, row by row. With 3 columns, start 5 is slot 4: 4 / 3 + 1 gives row 2 and
    // 4 % 3 + 1 gives place 2. The floor of 1 column prevents a division by zero.
    const int slot = m_start->value() - 1;
    m_startPlace->setText(QString::fromUtf8(wordsOf(m_language).startPlace)
                              .arg(slot / std::max(1, format.columns) + 1)
                              .arg(slot % std::max(1, format.columns) + 1));
    updateSummary();
}

// Nothing is stored here, since requestedRooms() and requestedLabels() read the buttons whenever
// they are asked.
void LabelDialog::scopeChanged()
{
    updateSummary();
}

void LabelDialog::roomTicked(QListWidgetItem*)
{
    // Ticking a room means these rooms are wanted.
    if (!m_filling && !m_chosenRoomsButton->isChecked())
        m_chosenRoomsButton->setChecked(true);
    // Also covers a tick made while the scope is already "rooms ticked", when no button is
    // toggled.
    updateSummary();
}

// Positions from 1 in ascending order, or an empty list if the scope holds nothing. For a person
// every room is given, as their items may lie in any of them; request() adds the name alongside.
std::vector<int> LabelDialog::requestedRooms() const
{
    std::vector<int> rooms;
    if (m_selectedRoomButton->isChecked() && m_selectedRoom) {
        rooms.push_back(*m_selectedRoom);
    } else if (m_chosenRoomsButton->isChecked()) {
        for (int i = 0; i < m_roomList->count(); ++i) {
            if (m_roomList->item(i)->checkState() == Qt::Checked)
                rooms.push_back(i + 1);
        }
    } else if (m_allRoomsButton->isChecked() || requestedPerson()) {
        for (int i = 1; i <= static_cast<int>(m_rooms.size()); ++i)
            rooms.push_back(i);
    }
    return rooms;
}

// A person's ready counts come first, because requestedRooms() would return all rooms and the sum
// would include other people's items. Otherwise two rooms with 10 and 4 items make 14 item labels,
// or 2 door labels.
int LabelDialog::requestedLabels() const
{
    if (const LabelPerson* person = requestedPerson())
        return m_doorLabels->isChecked() ? person->rooms : person->items;
    int count = 0;
    for (const int room : requestedRooms())
        count += m_doorLabels->isChecked() ? 1 : m_rooms[room - 1].itemCount;
    return count;
}

// The format is checked before sheetCount() is asked, and one that fails shows 0 sheets. The
// number of labels does not depend on the format and is shown regardless.
void LabelDialog::updateSummary()
{
    if (m_filling || !m_summary)
        return;
    const LabelFormat format = shownFormat();
    const int labels = requestedLabels();
    const int sheets
        = checkLabelFormat(format) == FormatProblem::None ? sheetCount(format, m_start->value() - 1, labels) : 0;
    m_summary->setText(QString::fromUtf8(wordsOf(m_language).summary).arg(labels).arg(sheets));
}

// Collects the current choice without checking it; accept() does the checking. The person stays
// unset unless that scope is on.
LabelRequest LabelDialog::request() const
{
    LabelRequest request;
    request.kind = m_doorLabels->isChecked() ? LabelKind::Rooms : LabelKind::Items;
    request.rooms = requestedRooms();
    if (const LabelPerson* person = requestedPerson())
        request.person = person->name.toStdString();
    request.format = shownFormat();
    // The box counts from 1 and the request from 0: start 5 becomes 4.
    request.start = m_start->value() - 1;
    request.offset = QPointF(m_offsetX->value(), m_offsetY->value());
    request.language = m_language;
    return request;
}

// The format id and custom sizes are kept current in m_settings by the handlers, but the offsets
// live only in their boxes and are read here.
LabelSettings LabelDialog::settings() const
{
    LabelSettings settings = m_settings;
    settings.offset = QPointF(m_offsetX->value(), m_offsetY->value());
    return settings;
}

// Reports one problem at a time, the format first and then the scope, and keeps the dialog open so
// that the user can correct it.
void LabelDialog::accept()
{
    const DialogWords& words = wordsOf(m_language);
    QString problem;
    switch (checkLabelFormat(shownFormat())) {
    case FormatProblem::None:
        break;
    case FormatProblem::NoLabels:
        problem = QString::fromUtf8(words.formatNoLabels).arg(kMaxColumns).arg(kMaxRows);
        break;
    case FormatProblem::TooSmall:
        problem = QString::fromUtf8(words.formatTooSmall).arg(millimetres(kMinLabelMm, m_language));
        break;
    case FormatProblem::NegativeSpacing:
        problem = QString::fromUtf8(words.formatNegative);
        break;
    case FormatProblem::OffSheet:
        problem = QString::fromUtf8(words.formatOffSheet);
        break;
    }
    // Tested before the label count, which would be zero here too, so that the user is told to
    // tick a room and not that the rooms are empty.
    if (problem.isEmpty() && m_chosenRoomsButton->isChecked() && requestedRooms().empty())
        problem = QString::fromUtf8(words.noRoomsTicked);
    // Reached with rooms chosen but no items in them, or with a person whose count for the chosen
    // kind is zero.
    if (problem.isEmpty() && requestedLabels() == 0)
        problem = QString::fromUtf8(words.nothingToPrint);
    if (!problem.isEmpty()) {
        MessageBox::warning(this, problem, m_language);
        return;
    }
    // The base class closes the dialog with the accepted result; calling accept() unqualified
    // would recurse.
    QDialog::accept();
}

} // namespace vorsel
