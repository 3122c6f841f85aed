#pragma once

#include "document/inventory_database.h"
#include "platform/ui_language.h"
#include "stocktaking/stocktake.h"

#include <QDate>
#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vorsel {

// What the start dialog chose.
struct StocktakeStart
{
    StocktakeScope scope;
    std::string institution;
    Commission commission;
    QDate date;
};

// The modal dialog that starts a stocktake (object name "StocktakeStartDialog"): what is checked (one room, several
// rooms, or one responsible person's items in every room), the institution, the commission and the date. The room
// selected in the main window is the default; the institution and the commission come filled in with those given.
// Under the person's choice a line says which items are a person's.
//
// Controls: RoomRadio with RoomComboBox, RoomsRadio with RoomsList (checkable lines), PersonRadio with
// PersonComboBox and PersonRuleLabel, InstitutionEdit, ChairEdit, MembersEdit (one name per line), DateEdit,
// StartButton, CancelButton.
class StocktakeStartDialog : public QDialog
{
    Q_OBJECT
public:
    // `selectedRoom` is the room's position (1 for room1), 0 when none is selected.
    StocktakeStartDialog(const InventoryDatabase& database, UiLanguage language, int selectedRoom,
                         const std::string& institution, const Commission& commission, QWidget* parent = nullptr);

    // The choice as it stands; empty when it names nothing to check.
    std::optional<StocktakeStart> choice() const;

private:
    void updateStartButton();

    std::vector<StocktakeRoom> m_rooms;
    QRadioButton* m_roomRadio;
    QComboBox* m_roomCombo;
    QRadioButton* m_roomsRadio;
    QListWidget* m_roomsList;
    QRadioButton* m_personRadio;
    QComboBox* m_personCombo;
    QLineEdit* m_institution;
    QLineEdit* m_chair;
    QPlainTextEdit* m_members;
    QDateEdit* m_date;
    QPushButton* m_start;
};

// Runs the start dialog through execDialog; nothing when it was cancelled.
std::optional<StocktakeStart> askStocktakeStart(QWidget* parent, const InventoryDatabase& database, UiLanguage language,
                                                int selectedRoom, const std::string& institution,
                                                const Commission& commission);

} // namespace vorsel
