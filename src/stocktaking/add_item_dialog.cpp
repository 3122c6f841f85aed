/*
 * Builds the form that turns a scanned number into a new item and returns what was typed.
 * askNewItem() runs it: the constructor fills the fields from the given values, the Add button
 * follows the name field, and values() reads the fields back after the dialog closes. A result
 * comes out when the dialog was accepted with a name that is not empty.
 */
#include "stocktaking/add_item_dialog.h"

#include "platform/modal_dialog.h"
#include "stocktaking/stocktake_texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorsel {

AddItemDialog::AddItemDialog(UiLanguage language, const QString& room, const NewItemValues& values, QWidget* parent)
    : QDialog(parent)
{
    // Callers name a text by its member pointer, and the language is bound here once.
    const auto text = [language](const char* StocktakeTexts::*member) { return stocktakeText(language, member); };
    setObjectName(QStringLiteral("AddItemDialog"));
    setWindowTitle(text(&StocktakeTexts::addTitle));

    const auto edit = [](const std::string& value, const char* name) {
        auto* field = new QLineEdit(QString::fromStdString(value));
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    m_number = edit(values.number, "NumberEdit");
    m_number->setReadOnly(true);
    m_name = edit(values.name, "NameEdit");
    m_description = edit(values.description, "DescriptionEdit");
    m_person = edit(values.person, "PersonEdit");

    auto* roomLabel = new QLabel(text(&StocktakeTexts::addRoom).arg(room));
    roomLabel->setObjectName(QStringLiteral("RoomLabel"));
    auto* form = new QFormLayout;
    form->addRow(text(&StocktakeTexts::numberLabel), m_number);
    form->addRow(text(&StocktakeTexts::nameLabel), m_name);
    form->addRow(text(&StocktakeTexts::descriptionLabel), m_description);
    form->addRow(text(&StocktakeTexts::personLabel), m_person);

    auto* buttons = new QDialogButtonBox;
    m_add = buttons->addButton(text(&StocktakeTexts::addButton), QDialogButtonBox::AcceptRole);
    m_add->setObjectName(QStringLiteral("AddButton"));
    // Enter in a field presses this button; while it is disabled, Enter adds nothing.
    m_add->setDefault(true);
    buttons->addButton(text(&StocktakeTexts::cancelButton), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Like every item added in the main window, it needs a name as well as its number.
    const auto update = [this] { m_add->setEnabled(!m_name->text().isEmpty()); };
    connect(m_name, &QLineEdit::textChanged, this, update);
    // The name was filled in before the connection existed, so the button's first state has to be
    // set by hand.
    update();

    // The fields and labels were created without a parent; installing this layout makes them
    // children of the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(roomLabel);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The height comes from the size hint, so this must follow the filling of the layout.
    resize(420, sizeHint().height());
    // The number is already given and cannot be edited, so typing starts at the name.
    m_name->setFocus();
}

// Texts are returned as UTF-8 just as they stand in the fields, with blanks kept.
NewItemValues AddItemDialog::values() const
{
    return {m_number->text().toStdString(), m_name->text().toStdString(), m_description->text().toStdString(),
            m_person->text().toStdString()};
}

std::optional<NewItemValues> askNewItem(QWidget* parent, UiLanguage language, const QString& room,
                                        const NewItemValues& values)
{
    AddItemDialog dialog(language, room, values, parent);
    // The name is tested again because accept() can also be reached without the button; an empty
    // one counts as cancelled.
    if (execDialog(dialog) != QDialog::Accepted || dialog.values().name.empty())
        return std::nullopt;
    return dialog.values();
}

} // namespace vorsel
