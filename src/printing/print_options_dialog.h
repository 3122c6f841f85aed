#pragma once

#include "platform/ui_language.h"
#include "printing/sheet_request.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vorsel {

// What the print options dialog starts from.
struct PrintOptionsInput
{
    UiLanguage language = UiLanguage::Russian;
    QStringList rooms; // a caption for each room, in the order the file holds them
    std::vector<int> selectedRooms; // positions of the rooms selected in the main window's list, from 0
    QStringList persons; // the responsible persons to choose from
    SheetRequest remembered; // the last choices; its rooms are not used, and a null date means today
    QDate today;
};

// "Параметры печати": what to print (the whole database, the chosen rooms, or one responsible person's items), in
// which form, for which institution, with which date and commission. Starts from the remembered choices, with the
// rooms selected in the main window chosen; the whole database where the remembered scope has nothing to print now.
//
// objectNames: PrintOptions; RadioAllRooms, RadioChosenRooms, ListRooms, RadioPerson, ComboPerson, PersonRuleLabel
// (which items are a person's); RadioStatement, RadioStocktaking; EditInstitution, DateDocument; GroupCommission,
// EditChair, EditMembers (one name a line); ButtonOk, ButtonCancel.
class PrintOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintOptionsDialog(const PrintOptionsInput& input, QWidget* parent = nullptr);

    // The choices as they stand.
    SheetRequest request() const;

    // Runs the dialog through execDialog: the request when the user went on, nothing when they cancelled.
    static std::optional<SheetRequest> ask(QWidget* parent, const PrintOptionsInput& input);

private:
    void update();

    QRadioButton* m_allRooms;
    QRadioButton* m_chosenRooms;
    QListWidget* m_rooms;
    QRadioButton* m_person;
    QComboBox* m_persons;
    QRadioButton* m_statement;
    QRadioButton* m_stocktaking;
    QLineEdit* m_institution;
    QDateEdit* m_date;
    QGroupBox* m_commission;
    QLineEdit* m_chair;
    QPlainTextEdit* m_members;
    QPushButton* m_ok;
};

} // namespace vorsel
