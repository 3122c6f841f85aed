/*
 * Collects what a stocktake starts with: its scope (one room, several rooms or a person), the
 * institution, the commission and the date. The constructor fills the choosers from the database,
 * presets them from the selected room, and connects their signals last. choice() turns the current
 * state of the widgets into a StocktakeStart or nothing, and it alone decides validity: the Start
 * button's state, the accepting of the dialog and the result of askStocktakeStart() all go through
 * it. Room rows map to m_rooms by index, so the two must stay in step.
 */
#include "stocktaking/start_dialog.h"

#include "language/messages.h"
#include "printing/sheet_request.h"

#include "platform/clock.h"
#include "platform/modal_dialog.h"
#include "stocktaking/stocktake_check.h"
#include "stocktaking/stocktake_texts.h"

#include <QButtonGroup>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace vorsel {

namespace {

template<typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString personOf(Element element)
{
    return QString::fromUtf8(element.attribute("person").value());
}

} // namespace

// selectedRoom counts from 1, while the choosers count from 0; a number outside the rooms means
// that none is preselected in the list.
StocktakeStartDialog::StocktakeStartDialog(const InventoryDatabase& database, UiLanguage language, int selectedRoom,
                                           const std::string& institution, const Commission& commission,
                                           QWidget* parent)
    : QDialog(parent)
{
    const auto text = [language](const char* StocktakeTexts::*member) { return stocktakeText(language, member); };
    setObjectName(QStringLiteral("StocktakeStartDialog"));
    setWindowTitle(text(&StocktakeTexts::startTitle));

    m_roomRadio = named(new QRadioButton(text(&StocktakeTexts::oneRoom)), "RoomRadio");
    m_roomCombo = named(new QComboBox, "RoomComboBox");
    m_roomsRadio = named(new QRadioButton(text(&StocktakeTexts::severalRooms)), "RoomsRadio");
    m_roomsList = named(new QListWidget, "RoomsList");
    m_personRadio = named(new QRadioButton(text(&StocktakeTexts::onePerson)), "PersonRadio");
    m_personCombo = named(new QComboBox, "PersonComboBox");
    // The group gives one signal for all three radio buttons, used below to refresh the Start
    // button.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* radio : {m_roomRadio, m_roomsRadio, m_personRadio})
        group->addButton(radio);

    QString selectedPerson;
    // Without a loaded database the room choosers stay empty, and neither room scope can be
    // started.
    if (database.isLoaded()) {
        const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
        for (std::size_t k = 0; k < rooms.size(); ++k) {
            // An empty element still takes a place with a default room. Skipping it would shift
            // later rows, and selectedRoom would point to the wrong room.
            const StocktakeRoom room = rooms[k] ? StocktakeCheck::roomOf(rooms[k]) : StocktakeRoom();
            m_rooms.push_back(room);
            m_roomCombo->addItem(roomText(room));
            auto* line = new QListWidgetItem(roomText(room), m_roomsList);
            // The item is not selectable: the tick decides whether a room is taken, and the
            // current row is merely a place in the list.
            line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            line->setCheckState(int(k) + 1 == selectedRoom ? Qt::Checked : Qt::Unchecked);
            // For selectedRoom 3, the element at k = 2 supplies the person preset further down.
            if (int(k) + 1 == selectedRoom && rooms[k])
                selectedPerson = personOf(rooms[k]);
        }
    }
    // With five rooms, 3 gives index 2, while 0 or 9 falls back to index 0; with no rooms the
    // index is -1, which choice() refuses.
    m_roomCombo->setCurrentIndex(selectedRoom >= 1 && selectedRoom <= int(m_rooms.size()) ? selectedRoom - 1
                                                                                          : (m_rooms.empty() ? -1 : 0));
    // Makes the ticked room the current row, so that keyboard movement starts from it.
    if (selectedRoom >= 1 && selectedRoom <= m_roomsList->count())
        m_roomsList->setCurrentRow(selectedRoom - 1);
    m_personCombo->addItems(responsiblePersons(database));
    // findText() returns -1 for a person who is not in the list, or when no room was selected;
    // max() turns that into the first entry.
    m_personCombo->setCurrentIndex(std::max(0, m_personCombo->findText(selectedPerson)));
    m_roomRadio->setChecked(true);
    // The choosers stand beside their radio buttons, which say what they hold; a screen reader hears the same.
    for (const auto& [chooser, radio] : {std::pair<QWidget*, QRadioButton*>{m_roomCombo, m_roomRadio},
                                         {m_roomsList, m_roomsRadio}, {m_personCombo, m_personRadio}})
        chooser->setAccessibleName(radio->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')));

    // Which items are a person's is not plain from the choice alone: the rule is said where the person is chosen.
    auto* personRule
        = named(new QLabel(QString::fromUtf8(
                    (language == UiLanguage::English ? englishMessages() : russianMessages()).personsItemsRule)),
                "PersonRuleLabel");
    // Wrapping lets the rule take several lines instead of forcing the dialog wide.
    personRule->setWordWrap(true);
    QFont small = personRule->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    personRule->setFont(small);

    m_institution = named(new QLineEdit(QString::fromStdString(institution)), "InstitutionEdit");
    m_chair = named(new QLineEdit(QString::fromStdString(commission.chair)), "ChairEdit");
    QStringList members;
    // One member stands on each line; choice() splits the text at the same line breaks.
    for (const std::string& member : commission.members)
        members << QString::fromStdString(member);
    m_members = named(new QPlainTextEdit(members.join(QLatin1Char('\n'))), "MembersEdit");
    // Tab would otherwise be typed into the names instead of moving on to the date.
    m_members->setTabChangesFocus(true);
    // Four lines of text and 12 pixels more: a line spacing of 15 gives 72.
    m_members->setFixedHeight(m_members->fontMetrics().lineSpacing() * 4 + 12);
    m_date = named(new QDateEdit(Clock::now().date()), "DateEdit");
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));

    auto* buttons = new QDialogButtonBox;
    m_start
        = named(buttons->addButton(text(&StocktakeTexts::startButton), QDialogButtonBox::AcceptRole), "StartButton");
    // Enter in a single-line field starts the stocktake if the button is enabled.
    m_start->setDefault(true);
    named(buttons->addButton(text(&StocktakeTexts::cancelButton), QDialogButtonBox::RejectRole), "CancelButton");
    // Accepting goes through choice() rather than straight to accept(), so a press on Start with
    // an incomplete scope leaves the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (choice())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* scope = new QGridLayout;
    scope->addWidget(m_roomRadio, 0, 0);
    scope->addWidget(m_roomCombo, 0, 1);
    scope->addWidget(m_roomsRadio, 1, 0, Qt::AlignTop);
    scope->addWidget(m_roomsList, 1, 1);
    scope->addWidget(m_personRadio, 2, 0);
    scope->addWidget(m_personCombo, 2, 1);
    // The rule sits in the choosers' column, right under the person chooser it explains.
    scope->addWidget(personRule, 3, 1);
    // Extra width goes to the choosers, not to the radio buttons.
    scope->setColumnStretch(1, 1);

    auto* form = new QFormLayout;
    auto* institutionLabel = named(new QLabel(text(&StocktakeTexts::institutionLabel)), "InstitutionLabel");
    // addRow() sets a buddy by itself only for a label it makes from a string. These labels are
    // made by hand to carry object names, so their buddies are set by hand too; a mnemonic in the
    // label then moves the focus to the field.
    institutionLabel->setBuddy(m_institution);
    form->addRow(institutionLabel, m_institution);
    auto* chairLabel = named(new QLabel(text(&StocktakeTexts::chairLabel)), "ChairLabel");
    auto* membersLabel = named(new QLabel(text(&StocktakeTexts::membersLabel)), "MembersLabel");
    auto* dateLabel = named(new QLabel(text(&StocktakeTexts::dateLabel)), "DateLabel");
    chairLabel->setBuddy(m_chair);
    membersLabel->setBuddy(m_members);
    dateLabel->setBuddy(m_date);
    form->addRow(chairLabel, m_chair);
    form->addRow(membersLabel, m_members);
    form->addRow(dateLabel, m_date);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scope);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(560, 480);

    // Choosing in a chooser chooses its kind of scope too, so that the keyboard needs no extra step.
    connect(m_roomCombo, &QComboBox::currentIndexChanged, m_roomRadio, [this] { m_roomRadio->setChecked(true); });
    // Connected after the choosers are filled and preset, since those steps emit the same signals
    // and would move the choice away from the single room. The button is refreshed here as well:
    // when this radio button is already checked, ticking or clearing a room toggles nothing in the
    // group, yet clearing the last tick makes the choice invalid.
    connect(m_roomsList, &QListWidget::itemChanged, this, [this] {
        m_roomsRadio->setChecked(true);
        updateStartButton();
    });
    connect(m_personCombo, &QComboBox::currentIndexChanged, m_personRadio, [this] { m_personRadio->setChecked(true); });
    connect(group, &QButtonGroup::buttonToggled, this, [this] { updateStartButton(); });
    // The radio button was checked before the connection above was made, so the first state is set
    // directly.
    updateStartButton();
}

// Reads the widgets afresh on each call and changes nothing, so it can serve both as a test and as
// the result. Nothing comes back when the chosen scope is empty; the institution, the commission
// and the date do not affect validity.
std::optional<StocktakeStart> StocktakeStartDialog::choice() const
{
    StocktakeStart start;
    if (m_roomRadio->isChecked()) {
        const int index = m_roomCombo->currentIndex();
        // The index is -1 when the combo box has no current room.
        if (index < 0 || index >= int(m_rooms.size()))
            return std::nullopt;
        start.scope.rooms.push_back(m_rooms[index]);
    } else if (m_roomsRadio->isChecked()) {
        // Ticked rooms are taken in list order: ticks on rows 0 and 2 give m_rooms[0] and
        // m_rooms[2].
        for (int row = 0; row < m_roomsList->count(); ++row) {
            if (m_roomsList->item(row)->checkState() == Qt::Checked && row < int(m_rooms.size()))
                start.scope.rooms.push_back(m_rooms[row]);
        }
        if (start.scope.rooms.empty())
            return std::nullopt;
    } else {
        // The kind is set for a person alone; the room branches leave it at its default and fill
        // the rooms.
        start.scope.kind = StocktakeScope::Kind::Person;
        start.scope.person = m_personCombo->currentText().toStdString();
        if (start.scope.person.empty())
            return std::nullopt;
    }
    start.institution = m_institution->text().trimmed().toStdString();
    start.commission.chair = m_chair->text().trimmed().toStdString();
    // Blank lines are dropped and the ends trimmed, so "A", an empty line and " B " give the
    // members "A" and "B".
    for (const QString& member : m_members->toPlainText().split(QLatin1Char('\n'))) {
        if (!member.trimmed().isEmpty())
            start.commission.members.push_back(member.trimmed().toStdString());
    }
    start.date = m_date->date();
    return start;
}

// Call this after a change that can make the scope valid or empty.
void StocktakeStartDialog::updateStartButton()
{
    m_start->setEnabled(choice().has_value());
}

std::optional<StocktakeStart> askStocktakeStart(QWidget* parent, const InventoryDatabase& database, UiLanguage language,
                                                int selectedRoom, const std::string& institution,
                                                const Commission& commission)
{
    StocktakeStartDialog dialog(database, language, selectedRoom, institution, commission, parent);
    if (execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The dialog is closed but still alive here, so its widgets hold the final entries.
    return dialog.choice();
}

} // namespace vorsel
