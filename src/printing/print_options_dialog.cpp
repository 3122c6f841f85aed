/*
 * Builds the print options dialog, fills it from the remembered choices and turns its controls
 * back into a SheetRequest. The constructor creates the controls, restores what still applies and
 * only then connects the handlers. From there each change of scope or form goes through update(),
 * which decides whether the dialog can be continued and whether the commission can be edited.
 * ask() runs the dialog modally and reads request() once it has been accepted. Captions come from
 * one table, looked up by name in the dialog's language.
 */
#include "printing/print_options_dialog.h"

#include "language/messages.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "platform/modal_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorsel {

namespace {

struct Caption
{
    // The lookup key, which the dialog also uses as the objectName of the control bearing the
    // caption.
    const char* name;
    const char* russian;
    const char* english;
};

// The dialog's own captions: its controls appear nowhere else.
const Caption kCaptions[] = {
    {"PrintOptions", "Параметры печати", "Print options"},
    {"GroupWhat", "Что печатать", "What to print"},
    {"RadioAllRooms", "&Всю базу данных", "The &whole database"},
    {"RadioChosenRooms", "В&ыбранные кабинеты:", "The c&hosen rooms:"},
    {"RadioPerson", "Предметы &ответственного лица:", "The items of one &responsible person:"},
    {"GroupForm", "Форма", "Form"},
    {"RadioStatement", "Инвентарная в&едомость", "Inventory &statement"},
    {"RadioStocktaking", "Инвентаризационная о&пись", "Stocktaking &list"},
    {"LabelInstitution", "&Учреждение:", "&Institution:"},
    {"LabelDate", "&Дата документа:", "&Date of the document:"},
    {"GroupCommission", "Комиссия (для инвентаризационной описи)", "Commission (for the stocktaking list)"},
    {"LabelChair", "П&редседатель:", "Ch&air:"},
    {"LabelMembers", "&Члены комиссии, по одному в строке:", "&Members, one on each line:"},
    {"ButtonOk", "Продол&жить", "C&ontinue"},
    {"ButtonCancel", "О&тмена", "&Cancel"},
};

// Searches the table from the top; a name that is not in it gives a null string, so a new control
// needs its row in kCaptions.
QString caption(const char* name, UiLanguage language)
{
    for (const Caption& row : kCaptions) {
        if (qstrcmp(row.name, name) == 0)
            return QString::fromUtf8(language == UiLanguage::English ? row.english : row.russian);
    }
    return QString();
}

// Hands back the same pointer with its own type, so a control can be created, named and assigned
// in one expression.
template<typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The buddy is what makes the caption's & shortcut work: pressing it moves the focus to that
// control, since a label takes none itself.
QLabel* label(const char* name, UiLanguage language, QWidget* buddy)
{
    auto* result = named(new QLabel(caption(name, language)), name);
    result->setBuddy(buddy);
    return result;
}

// One name per line, trimmed, with blank lines dropped: " Ivanov \n\nPetrov" gives two names, in
// the order typed.
QStringList namesIn(const QString& lines)
{
    QStringList names;
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

PrintOptionsDialog::PrintOptionsDialog(const PrintOptionsInput& input, QWidget* parent)
    : QDialog(parent)
{
    const UiLanguage language = input.language;
    const auto text = [language](const char* name) { return caption(name, language); };
    setObjectName(QStringLiteral("PrintOptions"));
    setWindowTitle(text("PrintOptions"));

    // What to print.
    auto* what = named(new QGroupBox(text("GroupWhat")), "GroupWhat");
    m_allRooms = named(new QRadioButton(text("RadioAllRooms")), "RadioAllRooms");
    m_chosenRooms = named(new QRadioButton(text("RadioChosenRooms")), "RadioChosenRooms");
    m_rooms = named(new QListWidget, "ListRooms");
    // A click toggles one row and leaves the others as they are, so several rooms can be chosen
    // without holding a key.
    m_rooms->setSelectionMode(QAbstractItemView::MultiSelection);
    m_rooms->setUniformItemSizes(true);
    m_rooms->addItems(input.rooms);
    // The list has no label of its own, so assistive tools get the radio button's caption, without
    // its shortcut mark.
    m_rooms->setAccessibleName(withoutMnemonic(text("RadioChosenRooms")));
    bool anySelected = false;
    for (int position : input.selectedRooms) {
        // item() returns null for a position outside the list, so a stale position is skipped and
        // does not count as a selection.
        if (QListWidgetItem* item = m_rooms->item(position)) {
            item->setSelected(true);
            // Scrolls to the first valid position given, and not again for later ones.
            if (!anySelected)
                m_rooms->scrollToItem(item);
            anySelected = true;
        }
    }
    m_person = named(new QRadioButton(text("RadioPerson")), "RadioPerson");
    m_persons = named(new QComboBox, "ComboPerson");
    m_persons->addItems(input.persons);
    m_persons->setAccessibleName(withoutMnemonic(text("RadioPerson")));
    // Which items are a person's is not plain from the choice alone: the rule is said where the person is chosen.
    const MessageTexts& messages = language == UiLanguage::English ? englishMessages() : russianMessages();
    auto* personRule = named(new QLabel(QString::fromUtf8(messages.personsItemsRule)), "PersonRuleLabel");
    personRule->setWordWrap(true);
    auto* whatLayout = new QVBoxLayout(what);
    whatLayout->addWidget(m_allRooms);
    whatLayout->addWidget(m_chosenRooms);
    whatLayout->addWidget(m_rooms);
    whatLayout->addWidget(m_person);
    whatLayout->addWidget(m_persons);
    whatLayout->addWidget(personRule);
    // Scope and form each get a group of their own: checking one button unchecks the others of its
    // group and leaves the other choice alone.
    auto* scopes = new QButtonGroup(this);
    for (QRadioButton* button : {m_allRooms, m_chosenRooms, m_person})
        scopes->addButton(button);
    // A scope with nothing to choose from cannot be picked; the whole database always can.
    m_chosenRooms->setEnabled(!input.rooms.isEmpty());
    m_rooms->setEnabled(!input.rooms.isEmpty());
    m_person->setEnabled(!input.persons.isEmpty());
    m_persons->setEnabled(!input.persons.isEmpty());

    // Which form.
    auto* form = named(new QGroupBox(text("GroupForm")), "GroupForm");
    m_statement = named(new QRadioButton(text("RadioStatement")), "RadioStatement");
    m_stocktaking = named(new QRadioButton(text("RadioStocktaking")), "RadioStocktaking");
    auto* formLayout = new QVBoxLayout(form);
    formLayout->addWidget(m_statement);
    formLayout->addWidget(m_stocktaking);
    auto* forms = new QButtonGroup(this);
    forms->addButton(m_statement);
    forms->addButton(m_stocktaking);

    // For whom, and when.
    m_institution = named(new QLineEdit, "EditInstitution");
    m_date = named(new QDateEdit, "DateDocument");
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    auto* fields = new QFormLayout;
    fields->addRow(label("LabelInstitution", language, m_institution), m_institution);
    fields->addRow(label("LabelDate", language, m_date), m_date);

    m_commission = named(new QGroupBox(text("GroupCommission")), "GroupCommission");
    m_chair = named(new QLineEdit, "EditChair");
    m_members = named(new QPlainTextEdit, "EditMembers");
    // Tab moves on to the next control instead of typing a tab into a name.
    m_members->setTabChangesFocus(true);
    // Room for about four lines: with a line spacing of 15 pixels the height is 15 * 4 + 12 = 72.
    m_members->setFixedHeight(m_members->fontMetrics().lineSpacing() * 4 + 12);
    auto* commissionLayout = new QFormLayout(m_commission);
    commissionLayout->addRow(label("LabelChair", language, m_chair), m_chair);
    commissionLayout->addRow(label("LabelMembers", language, m_members));
    commissionLayout->addRow(m_members);

    auto* buttons = new QDialogButtonBox;
    m_ok = named(buttons->addButton(text("ButtonOk"), QDialogButtonBox::AcceptRole), "ButtonOk");
    m_ok->setDefault(true);
    named(buttons->addButton(text("ButtonCancel"), QDialogButtonBox::RejectRole), "ButtonCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The stretch gives spare height to the first group, and so to its room list, when the dialog
    // grows.
    layout->addWidget(what, 1);
    layout->addWidget(form);
    layout->addLayout(fields);
    layout->addWidget(m_commission);
    layout->addWidget(buttons);

    // The remembered choices, where they still make sense.
    const SheetRequest& last = input.remembered;
    // -1 when the remembered person is no longer among those offered; the combo box then stays on
    // its first entry.
    const int person = input.persons.indexOf(last.person);
    if (person >= 0)
        m_persons->setCurrentIndex(person);
    // A remembered scope returns only if it has something to print. ChosenRooms with no valid
    // selected room, or Person with a name no longer listed, falls through to the whole database.
    if (last.scope == SheetScope::ChosenRooms && anySelected)
        m_chosenRooms->setChecked(true);
    else if (last.scope == SheetScope::Person && person >= 0)
        m_person->setChecked(true);
    else
        m_allRooms->setChecked(true);
    (last.form == SheetForm::Stocktaking ? m_stocktaking : m_statement)->setChecked(true);
    m_institution->setText(last.institution);
    m_date->setDate(last.date.isValid() ? last.date : input.today);
    m_chair->setText(last.chair);
    m_members->setPlainText(last.members.join(QLatin1Char('\n')));

    // Choosing rooms or a person is choosing to print them.
    connectHandler(m_rooms, &QListWidget::itemClicked, this, [this] {
        // setChecked() does not emit clicked, so the handler connected to the radio buttons does
        // not run and update() has to be called here.
        m_chosenRooms->setChecked(true);
        update();
    });
    // activated comes from the user's choice, not from setCurrentIndex(), so restoring a person
    // does not switch the scope. Picking the entry already shown still does.
    connectHandler(m_persons, &QComboBox::activated, this, [this] {
        m_person->setChecked(true);
        update();
    });
    for (QRadioButton* button : {m_allRooms, m_chosenRooms, m_person, m_statement, m_stocktaking})
        connectHandler(button, &QRadioButton::clicked, this, [this] { update(); });
    // Brings the commission and the continue button in line with the restored choices. update()
    // uses m_commission and m_ok, so it must not run before both exist.
    update();
}

// Continuing needs something to print; the commission signs only the stocktaking list.
void PrintOptionsDialog::update()
{
    m_commission->setEnabled(m_stocktaking->isChecked());
    // Unselecting the last room leaves ChosenRooms checked with nothing in it, and the button goes
    // grey until a room or another scope is chosen.
    const bool ready = m_allRooms->isChecked() || (m_chosenRooms->isChecked() && !m_rooms->selectedItems().isEmpty())
        || (m_person->isChecked() && m_persons->currentIndex() >= 0);
    m_ok->setEnabled(ready);
}

SheetRequest PrintOptionsDialog::request() const
{
    SheetRequest request;
    if (m_chosenRooms->isChecked()) {
        request.scope = SheetScope::ChosenRooms;
        // Walks the rows instead of selectedItems(), so the positions come out ascending, in file
        // order, whatever order they were clicked in: clicking rows 4, 0 and 2 gives 0, 2, 4.
        for (int row = 0; row < m_rooms->count(); ++row) {
            if (m_rooms->item(row)->isSelected())
                request.rooms.push_back(row);
        }
    } else if (m_person->isChecked()) {
        request.scope = SheetScope::Person;
    }
    // Filled in whatever the scope, as the chair and members are whatever the form, so that
    // choices not used this time can still be remembered.
    request.person = m_persons->currentText();
    request.form = m_stocktaking->isChecked() ? SheetForm::Stocktaking : SheetForm::Statement;
    request.institution = m_institution->text().trimmed();
    request.date = m_date->date();
    request.chair = m_chair->text().trimmed();
    request.members = namesIn(m_members->toPlainText());
    return request;
}

std::optional<SheetRequest> PrintOptionsDialog::ask(QWidget* parent, const PrintOptionsInput& input)
{
    PrintOptionsDialog dialog(input, parent);
    // The dialog is still alive after it closes, so its controls can be read below.
    if (execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}

} // namespace vorsel
