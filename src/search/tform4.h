#pragma once

#include "document/inventory_database.h"
#include "language/messages.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorsel {

class ListBox;
class Options;
class Session;
class TForm3;
class Texts;

// The search window. It lives as long as the application and is only shown and hidden. It finds the items whose
// field chosen by its search mode contains a query, in all rooms or in one, lists one hit line per occurrence, shows
// the room and fields of a clicked hit, and changes, deletes or moves the found item.
class TForm4 : public QWidget
{
    Q_OBJECT
public:
    TForm4(Session& session, Options& options, Texts& texts, TForm3& moveWindow);

    // The opening steps after the opener's guard, for `searchMode` (1 number, 2 name, 3 description, 4 person):
    // clears the fields and the hit list, returns to the compact layout, shows the window centred and fills the
    // room chooser. The opener has disabled itself and is enabled again when this window closes.
    void open(int searchMode, QWidget* opener);

    // ---- Handlers ----
    void Button1Click(); // search
    void ListBox1Click(); // show the hit
    void CheckBox1Click(); // room-chooser toggle
    void FormCloseQuery();
    void Button2Click(); // apply the fields to the found item
    void Button4Click(); // delete the found item
    void ListBox1DblClick(); // move the found item (hit list and Edit2)

    // Rebuilds the hit list from SearchQuery, SearchRoomIndex and SearchMode, after a change of the tree.
    void RerunSearch();

    // Whether IgnoreCaseBox is ticked: searches then ignore the letter case. Set from code, it reports nothing.
    bool ignoresCase() const;
    void setIgnoresCase(bool ignore);

signals:
    // The person ticked or cleared IgnoreCaseBox, a choice the program keeps for the next start.
    void ignoreCaseChosen(bool ignore);

public:

    // The search state, for reading: what each hit line stands for, and what was searched.
    const std::vector<int>& resultRooms() const { return ResultRooms; }
    const std::vector<int>& resultItems() const { return ResultItems; }
    int lastResultIndex() const { return LastResultIndex; }
    const QString& searchQuery() const { return SearchQuery; }
    int searchMode() const { return SearchMode; }
    int searchRoomIndex() const { return SearchRoomIndex; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void clearHits();
    // Empties the room field Edit2 and the item fields Edit5-Edit8.
    void clearFoundFields();
    // The steps after the found item was changed, deleted or moved: save, run `afterSave` (also when the save
    // failed), refresh the main window, rebuild the hit list and clear the fields. A failed save skips the main
    // window's re-ordering, which would save again.
    void finishChange(const std::function<void()>& afterSave = {});
    // Scans for `query` in the room chosen by `roomIndex` (-1 for all) and lists one line per occurrence.
    void listHits(const QString& query, int roomIndex);
    QStringList roomLines() const;
    // The item and the room of hit line `line`; null elements when the line stands for nothing.
    Element foundItem(int line) const;
    Element foundRoom(int line) const;
    // The selected hit line, or -1 when none is selected.
    int selectedHit() const;
    void warn(Message message);
    // The empty hit list says whether the last search found nothing.
    void showWhetherFound();

    Session& m_session;
    Options& m_options;
    Texts& m_texts;
    TForm3& m_moveWindow;
    QWidget* m_opener = nullptr;

    // ---- Search state ----
    int SearchMode = 1;
    QString SearchQuery; // Edit1's text at the last search
    int SearchRoomIndex = -1; // -1: all rooms; otherwise the chooser's entry, the room at position index + 1
    std::vector<int> ResultRooms; // per hit line: the found item's room position
    std::vector<int> ResultItems; // per hit line: the found item's position in its room
    int LastResultIndex = -1; // last hit line; -1 when there is none
    bool SearchIgnoresCase = false; // IgnoreCaseBox at the last search
    std::string LineText;

    // ---- Controls ----
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* IgnoreCaseBox = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    ListBox* ListBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button4 = nullptr;
};

} // namespace vorsel
