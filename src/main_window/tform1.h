#pragma once

#include "document/inventory_database.h"
#include "document/list_line.h"
#include "document/session.h"
#include "editing/field_values.h"
#include "language/messages.h"
#include "options/options.h"
#include "platform/message_box.h"

#include <QDate>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace vorsel {

class FileDialog;
class HelpWindow;
class ListBox;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class Texts;
struct NewItemValues;
struct StocktakeActions;
struct WindowPlacement;

// The main window: the room list and fields on the left, the item list and fields on the right, the menu, the status
// bar and its clock. It works on the session's open database and shows the options and the interface language; its
// handlers carry the names of the events they answer.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    TForm1(Session& session, Options& options, Texts& texts);
    ~TForm1() override;

    // The windows this one opens: About, move, search, welcome, the guide and stocktaking. Set once, right after all
    // windows are made.
    struct OtherWindows
    {
        TForm2* about = nullptr;
        TForm3* move = nullptr;
        TForm4* search = nullptr;
        TForm5* welcome = nullptr;
        HelpWindow* help = nullptr;
        TForm6* stocktake = nullptr;
    };
    void setOtherWindows(const OtherWindows& windows);

    // The file name of the open database (held by OpenDialog1); empty text when none is open.
    QString CurrentFileName() const;
    bool databaseOpen() const;

    // The state the handlers share, for reading: the room and item counts the last refills left, and the last answer
    // to a question of this window.
    int roomCount() const { return RoomCount; }
    int itemCount() const { return ItemCount; }
    int dialogAnswer() const { return DialogAnswer; }

    // ---- Browsing ----
    void RefillRoomList();
    void RefillItemList();
    void ListBox1Click();
    void ListBox2Click();
    void Timer1Timer();
    void N14Click();
    void N18Click();
    void FormShow(); // the start-up: runs once, when the application first shows the main window
    bool FormCloseQuery(); // true when the window may close
    // The close when nobody may be there to answer (the program was told to stop): the exit question is not asked,
    // the settings are written, and the window closes even while another window holds it disabled.
    void closeUnattended();
    // Shows the window where the last exit left it (see WindowPlacement), when a screen still shows that place;
    // otherwise at its designed size at the centre of the screen.
    void showAtSavedPlace();

    // ---- Database file commands ----
    void N2Click();
    void N3Click();
    void N4Click();
    void N10Click();
    void N16Click();
    void N17Click();
    // One of the recently opened databases, chosen under N46: opened as the open command opens a file.
    void openRecentFile(const QString& path);
    // The open command's steps after its dialog, for `path` (made absolute, as the dialog gives it): used for the
    // database named on the command line.
    void openFile(const QString& path);

    // ---- Undo and redo ----
    void N37Click();
    void N38Click();

    // ---- Options ----
    void N9Click();
    void N20Click();
    void N21Click();
    void N24Click();
    void N25Click();
    void N26Click();
    void N27Click();
    void N28Click();
    void N29Click();
    void N30Click();
    void N31Click();
    void N12Click();
    void English1Click();

    // ---- Orderings ----
    void ComboBox1Change();
    void ComboBox2Change();

    // ---- Room editing ----
    void Button3Click();
    void Button1Click();
    void Button4Click();

    // ---- Item editing ----
    void Button5Click();
    void Button2Click();
    void Button6Click();

    // ---- Search and move windows ----
    void N6Click();
    void N7Click();
    void N15Click();
    void N19Click();
    void ListBox1DblClick();
    void ListBox2DblClick();

    // ---- Printed sheets and PDF, CSV export and import ----
    void N32Click();
    void N33Click();
    void N34Click();
    void N35Click();

    // ---- Stocktaking ----
    void N44Click();
    void N45Click();
    // The stocktaking window's changes of the database, as ordinary undoable steps with the automatic save.
    StocktakeActions stocktakeActions();
    // ---- Excel workbooks, and labels ----
    void N39Click();
    void N40Click();
    void N41Click();
    void N42Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenu();
    void createStatusBar();
    void connectEvents();
    void followSession();
    void followOptions();
    void applyLanguage();

    // ---- Texts in the interface language ----
    QString text(Message message) const;
    UiLanguage language() const;
    void showWarning(Message message);
    // Sets DialogAnswer to 0, asks, stores the answer in DialogAnswer and returns it.
    int ask(BoxIcon icon, BoxButtons buttons, Message message);
    void setStatusText(int panel, const QString& text);

    // ---- The pipeline every command ends with ----
    InventoryDatabase& database();
    // The steps every successful room command, or item command, ends with.
    void finishRoomCommand(Message done);
    void finishItemCommand(Message done, bool reorder);
    // The automatic save of a command that changed the rooms or the items: when it fails, the lists it concerns are
    // rebuilt from the tree before the error goes on (see Session::autoSaveKeepingInStep).
    void autoSaveKeepingRoomsInStep(const std::function<void()>& alongside = {});
    void autoSaveKeepingItemsInStep();
    // autoSaveKeepingRoomsInStep followed by a rebuild of the room list, done while the file is written.
    void autoSaveRebuildingRoomList();
    // What a room click shows of the items, from the tree as it stands but without ordering and saving.
    void showItemsWithoutSaving();
    // The steps of an open after the lock question: load, lists, backup copy, report, room ordering.
    void openChosenFile(const QString& path);

    // ---- A window that fits the work ----
    // The controls keep their designed places at the designed size, the smallest; a larger window gives its room to
    // the lists and the fields.
    void letWindowGrow(QSize designedClient);
    // The line below the buttons names the open database.
    void showOpenFile();
    // The description of the room (Edit3) or the item (Edit7) whole, in a dialog of its own.
    void showWholeDescription(QLineEdit* field);
    // Where the window stands, to keep at the exit: nothing when it is as a start would show it anyway (designed
    // size, centred, not maximised) and no place was kept before.
    std::optional<WindowPlacement> placementToKeep() const;
    // Rebuilds N46 from the list settings.ini holds, when the menu is about to show.
    void fillRecentFiles();
    // ---- Selection by what it is ----
    // What is selected, taken before the tree changes behind the window and brought back after by what it is: the
    // item by its inventory number, the room by its element (by its values when the tree is a new one).
    struct Selection
    {
        bool room = false;
        Element roomElement;
        FieldValues roomValues;
        bool item = false;
        FieldValues itemValues;
        // What the fields held: text typed and not applied where it differs from the values above.
        FieldValues roomFields;
        FieldValues itemFields;
    };
    Selection takeSelection();
    void restoreSelection(const Selection& selection, bool sameTree);
    Element selectedRoom() const;
    Element selectedItem() const;

    // After an added room, or an applied item: the element is selected and shown, as if clicked.
    void selectNewRoom(const FieldValues& values);
    void selectAppliedItem(const FieldValues& values);

    void clearRoomFields();
    void clearItemFields();
    void clearAllFields();
    FieldValues roomFields() const;
    FieldValues itemFields() const;
    void showRoomFields(const FieldValues& values);
    // After the element of the room fields (or the item fields: `items`) changed from `before` to `now` behind the
    // window: fields that held `before` show `now`, fields holding typed text keep it.
    void followUntypedFields(const FieldValues& held, const FieldValues& before, const FieldValues& now, bool items);
    void showItemFields(const FieldValues& values);
    // Flips an option from its menu item and reports its new state in the status bar.
    void toggleOption(Options::Flag flag, Message turnedOff, Message turnedOn);
    void openSearchWindow(int searchMode);
    void updateUndoItems();
    void stocktakeMoveItem(Element item, Element room);
    void stocktakeAddItem(Element room, const NewItemValues& values);
    // Keeps the stocktaking window in step with the open database: the list follows every change, and a stocktake
    // ends with the database it belongs to.
    void followSessionForStocktake();
    // The import after its file dialog: reads the whole file, shows the preview, applies what is ticked as one step.
    void importSpreadsheet(const QString& path, bool xlsx);

    Session& m_session;
    Options& m_options;
    Texts& m_texts;
    OtherWindows m_windows;
    std::optional<Selection> m_selectionBeforeChange;
    // What to tell when the tree changed because of another copy: typed text was kept for an element that changed or
    // went meanwhile. Empty when there is nothing to tell.
    QString m_typedTextNotice;
    bool m_closingUnattended = false;
    QSize m_designedSize; // of the whole window, menu and status bar included: its first and smallest size
    // The date of the last printed document: offered again while the program runs, today's date at first.
    QDate m_printDate;

    // ---- State shared by the handlers ----
    int RoomCount = 0;
    int ItemCount = 0;
    std::string LineText;
    int DialogAnswer = 0;

    // ---- Controls ----
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    ListBox* ListBox1 = nullptr;
    ListBox* ListBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* FileLabel = nullptr; // names the open database
    QAction* Edit3Whole = nullptr; // shows the room's description whole
    QAction* Edit7Whole = nullptr; // the item's
    QTimer* Timer1 = nullptr;
    std::array<QLabel*, 4> StatusPanels{};

    QMenu* N1 = nullptr;
    QMenu* N36 = nullptr;
    QMenu* N5 = nullptr;
    QMenu* N8 = nullptr;
    QMenu* N11 = nullptr;
    QMenu* N13 = nullptr;
    QMenu* N22 = nullptr;
    QMenu* N23 = nullptr;
    QMenu* N43 = nullptr;
    QMenu* N46 = nullptr; // the databases opened last
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N10 = nullptr;
    QAction* N16 = nullptr;
    QAction* N17 = nullptr;
    QAction* N32 = nullptr;
    QAction* N33 = nullptr;
    QAction* N34 = nullptr;
    QAction* N35 = nullptr;
    QAction* N39 = nullptr;
    QAction* N40 = nullptr;
    QAction* N41 = nullptr;
    QAction* N42 = nullptr;
    QAction* N37 = nullptr;
    QAction* N38 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N15 = nullptr;
    QAction* N19 = nullptr;
    QAction* N21 = nullptr;
    QAction* N9 = nullptr;
    QAction* N20 = nullptr;
    QAction* N24 = nullptr;
    QAction* N25 = nullptr;
    QAction* N26 = nullptr;
    QAction* N27 = nullptr;
    QAction* N28 = nullptr;
    QAction* N29 = nullptr;
    QAction* N30 = nullptr;
    QAction* N31 = nullptr;
    QAction* N12 = nullptr;
    QAction* English1 = nullptr;
    QAction* N14 = nullptr;
    QAction* N18 = nullptr;
    QAction* N44 = nullptr;
    QAction* N45 = nullptr;

    std::unique_ptr<FileDialog> OpenDialog1;
    std::unique_ptr<FileDialog> SaveDialog1;
    std::unique_ptr<FileDialog> SaveDialog2;
    std::unique_ptr<FileDialog> SaveDialog3; // PDF
    std::unique_ptr<FileDialog> SaveDialog4; // CSV export
    std::unique_ptr<FileDialog> OpenDialog2; // CSV import
    std::unique_ptr<FileDialog> SaveDialog5; // XLSX export
    std::unique_ptr<FileDialog> OpenDialog3; // XLSX import
    std::unique_ptr<FileDialog> SaveDialog6; // labels as PDF
};

} // namespace vorsel
