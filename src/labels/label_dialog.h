#pragma once

#include "document/inventory_database.h"
#include "labels/label_settings.h"
#include "labels/label_sheets.h"
#include "platform/ui_language.h"

#include <QDialog>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QSpinBox;

namespace vorsel {

// A room as the label dialog lists it.
struct LabelRoom
{
    QString number;
    QString name;
    int itemCount = 0;
};

// The rooms of the database in their order, for the dialog.
std::vector<LabelRoom> labelRooms(const InventoryDatabase& database);

// A responsible person as the label dialog offers them: how many items answer to them (see
// document/responsible_person.h) and how many rooms name them.
struct LabelPerson
{
    QString name;
    int items = 0;
    int rooms = 0;
};

// Every person named in the database, sorted, for the dialog.
std::vector<LabelPerson> labelPersons(const InventoryDatabase& database);

// The modal dialog before label sheets are printed or saved (object name "LabelOptions"): what the labels are for
// (items, or room doors), whose (the selected room, the rooms ticked in its list, every room, or one responsible
// person's: the items that answer to them, or the doors of the rooms that name them), the sheet format
// (a standard one or the user's own), the position on the first sheet to start at, and the printer's calibration
// offset with a button for the calibration page. Room positions are 1-based, as in the rooms' element names. It
// starts on the items of the selected room, or of every room when none is selected, with the remembered format and
// offset; the rooms ticked at first are `chosenRooms`. OK refuses, with a warning, a format that does not fit on
// the paper, an empty choice of rooms and a choice with nothing to print.
class LabelDialog : public QDialog
{
    Q_OBJECT
public:
    LabelDialog(UiLanguage language, std::vector<LabelRoom> rooms, std::optional<int> selectedRoom,
                const std::vector<int>& chosenRooms, const LabelSettings& settings, QWidget* parent = nullptr);
    ~LabelDialog() override;

    // The persons offered; none until this is called.
    void setPersons(std::vector<LabelPerson> persons);

    // What to print, once accepted.
    LabelRequest request() const;
    // The options to remember (format, custom format, offset), once accepted.
    LabelSettings settings() const;

    // What the calibration page button does with the format and offset shown; Qt's print preview of the page unless
    // set.
    void setCalibrationHandler(std::function<void(const LabelFormat&, QPointF)> handler);

    void accept() override;

private:
    void buildControls();
    void formatChosen();
    void customChanged();
    void scopeChanged();
    void startChanged();
    void roomTicked(QListWidgetItem* item);
    void updateSummary();
    void showFormat(const LabelFormat& format);
    LabelFormat shownFormat() const;
    std::vector<int> requestedRooms() const;
    const LabelPerson* requestedPerson() const;
    int requestedLabels() const;

    UiLanguage m_language;
    std::vector<LabelRoom> m_rooms;
    std::vector<LabelPerson> m_persons;
    std::optional<int> m_selectedRoom;
    LabelSettings m_settings;
    std::function<void(const LabelFormat&, QPointF)> m_calibration;
    bool m_filling = false;

    QRadioButton* m_itemLabels = nullptr;
    QRadioButton* m_doorLabels = nullptr;
    QRadioButton* m_selectedRoomButton = nullptr;
    QRadioButton* m_chosenRoomsButton = nullptr;
    QRadioButton* m_allRoomsButton = nullptr;
    QRadioButton* m_personButton = nullptr;
    QComboBox* m_personCombo = nullptr;
    QListWidget* m_roomList = nullptr;
    QComboBox* m_format = nullptr;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_rows = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_columnGap = nullptr;
    QDoubleSpinBox* m_rowGap = nullptr;
    QSpinBox* m_start = nullptr;
    QLabel* m_startPlace = nullptr;
    QDoubleSpinBox* m_offsetX = nullptr;
    QDoubleSpinBox* m_offsetY = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace vorsel
