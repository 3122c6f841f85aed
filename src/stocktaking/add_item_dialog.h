#pragma once

#include "platform/ui_language.h"

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace vorsel {

// The four values of an item added during a stocktake.
struct NewItemValues
{
    std::string number;
    std::string name;
    std::string description;
    std::string person;
};

// The modal dialog (object name "AddItemDialog") that completes a number the database lacks into a new item of the
// room it was found in: NumberEdit (filled in, read-only), NameEdit, DescriptionEdit, PersonEdit, AddButton,
// CancelButton. The item needs a name, as every item added in the main window does.
class AddItemDialog : public QDialog
{
    Q_OBJECT
public:
    AddItemDialog(UiLanguage language, const QString& room, const NewItemValues& values, QWidget* parent = nullptr);

    NewItemValues values() const;

private:
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QLineEdit* m_person;
    QPushButton* m_add;
};

// Runs the dialog through execDialog; nothing when it was cancelled.
std::optional<NewItemValues> askNewItem(QWidget* parent, UiLanguage language, const QString& room,
                                        const NewItemValues& values);

} // namespace vorsel
