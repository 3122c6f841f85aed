#pragma once

#include "document/inventory_database.h"
#include "document/list_line.h"
#include "language/messages.h"
#include "platform/message_box.h"
#include "sharing/database_lock.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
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
class FileWatch;
class ListBox;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

// The main window. It owns the one open database and every option (the check marks of its menu items), and holds
// the state that all windows share. Its handlers are defined in the folders of their subsystems: browsing, file
// commands and options in main_window/, editing in editing/, the order choosers in sorting/.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- State shared by all windows ----
    InventoryDatabase XMLDocument1;
    int RoomCount = 0;
    int ItemCount = 0;
    std::string LineText;
    int DialogAnswer = 0;
    int OpenerWindow = 0;
    int SearchMode = 0;

    // The file name held by OpenDialog1; empty text means that no database is open.
    QString CurrentFileName() const;
    bool databaseOpen() const { return !CurrentFileName().isEmpty(); }

    ListLineOptions roomLineOptions() const;
    ListLineOptions itemLineOptions() const;

    // ---- Texts in the interface language ----
    // The Russian text when N12 is ticked, then the English text when English1 is ticked.
    QString text(Message message) const;
    UiLanguage language() const;
    void showWarning(Message message);
    // Sets DialogAnswer to 0, asks, stores the answer in DialogAnswer and returns it.
    int ask(BoxIcon icon, BoxButtons buttons, Message message);

    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;

    // ---- Browsing (main_window/) ----
    void RefillRoomList();
    // One line per room, room 1 first, for the room lists of the search and move windows. Unlike the refill it only
    // reads the tree: a room position no element is named for gives an empty line and is not created.
    QStringList roomLinesAsTheyStand();
    void RefillItemList();
    void ListBox1Click();
    void ListBox2Click();
    void Timer1Timer();
    void N14Click();
    void N18Click();
    void FormShow(); // the start-up: runs once, when the application first shows the main window
    bool FormCloseQuery(); // true when the window may close

    // ---- Database file commands (main_window/) ----
    void N2Click();
    void N3Click();
    void N4Click();
    void N10Click();
    void N16Click();
    void N17Click();
    // The open command's steps after its dialog, for `path` (made absolute, as the dialog gives it): used for the
    // database named on the command line.
    void openFile(const QString& path);
    void AutoSave();
    // Whether AutoSave writes: automatic saving is on and the tree differs from the file.
    bool autoSaveDue() const;
    // AutoSave for a command that has just changed the tree. When the save fails, the tree keeps the change (a later
    // save can still write it), and before the error goes on to be reported the room list with RoomCount, or the
    // selected room's item list with ItemCount, is rebuilt from the tree and the fields of the selection it drops
    // are cleared: every line then addresses the element it shows, and the next add takes the next free number.
    // `alongside`, when given, runs while the file is written (see saveOpenDatabase), or right away when nothing is
    // written; it must only read the tree.
    void AutoSaveKeepingRoomsInStep(const std::function<void()>& alongside = {});
    void AutoSaveKeepingItemsInStep();
    // AutoSaveKeepingRoomsInStep followed by a rebuild of the room list with RoomCount, the rebuild done while the
    // file is written where it only reads the tree.
    void AutoSaveRebuildingRoomList();
    // The same for the windows that change the tree behind the main window: `bringInStep` brings every list that
    // shows the tree back in step with it, without saving again, before the error goes on.
    void AutoSaveKeepingInStep(const std::function<void()>& bringInStep, const std::function<void()>& alongside = {});
    // What a room click shows of the items, from the tree as it stands but without ordering and saving: the selected
    // room's item list (empty without a selected room), ItemCount, and empty item fields.
    void showItemsWithoutSaving();

    // ---- A database file that others change too (sharing/) ----
    // Saves the tree to CurrentFileName, the one way the open database is saved. Before writing, it makes sure that
    // nobody else has written the file since this program last read or wrote it; when someone has, it asks: Yes
    // writes over the other version; No keeps this version as a backup copy and opens the other one; Cancel writes
    // nothing. Either of the last two ends the running command (CommandWithdrawn). A file that is gone is written
    // again without a question.
    // `alongside`, when given, runs while the file is written (see InventoryDatabase::save); it runs also when the
    // save fails after the question, but not when the command is withdrawn.
    void saveOpenDatabase(const std::function<void()>& alongside = {});
    // Whether the database at `path` may be opened: its lock names no other running copy of the program, or the
    // user, asked, says to open it all the same.
    bool mayOpenDespiteLock(const QString& path);
    // Loads the open file anew when another program has changed it and the tree holds nothing unsaved, keeping the
    // selected room and item by position. Runs a moment after the file changes on disk.
    void openFileChangedOnDisk();

    // ---- Options (main_window/) ----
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

    // ---- Interface language (language/) ----
    void N12Click();
    void English1Click();

    // ---- Order choosers (sorting/) ----
    void ComboBox1Change();
    void ComboBox2Change();

    // ---- Room editing (editing/) ----
    void Button3Click();
    void Button1Click();
    void Button4Click();

    // ---- Item editing (editing/) ----
    void Button5Click();
    void Button2Click();
    void Button6Click();

    // ---- Search window (search/) ----
    void N6Click();
    void N7Click();
    void N15Click();
    void N19Click();

    // ---- Move window (move/) ----
    void ListBox1DblClick();
    void ListBox2DblClick();

    // ---- Printed sheets and PDF (printing/), CSV export and import (csv/) ----
    void N32Click();
    void N33Click();
    void N34Click();
    void N35Click();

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
    QTimer* Timer1 = nullptr;
    std::array<QLabel*, 4> StatusPanels{};

    QMenu* N1 = nullptr;
    QMenu* N5 = nullptr;
    QMenu* N8 = nullptr;
    QMenu* N11 = nullptr;
    QMenu* N13 = nullptr;
    QMenu* N22 = nullptr;
    QMenu* N23 = nullptr;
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

    std::unique_ptr<FileDialog> OpenDialog1;
    std::unique_ptr<FileDialog> SaveDialog1;
    std::unique_ptr<FileDialog> SaveDialog2;
    std::unique_ptr<FileDialog> SaveDialog3; // PDF
    std::unique_ptr<FileDialog> SaveDialog4; // CSV export
    std::unique_ptr<FileDialog> OpenDialog2; // CSV import

    // The other windows, set once at start-up. They are top-level windows of their own, so that disabling the
    // window that opened one of them leaves it usable; the main window deletes them when it goes.
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenu();
    void createStatusBar();
    void connectEvents();

    // The steps every successful room command, or item command, ends with.
    void finishRoomCommand(Message done);
    void finishItemCommand(Message done, bool reorder);

    void clearRoomFields();
    void clearItemFields();
    void clearAllFields();
    // Loads CurrentFileName; when that fails, returns to the no-database state before the error is reported.
    void loadCurrentFile();
    // Opens CurrentFileName as the open command does; when the user declines a file another program holds, the
    // dialog goes back to `previous`.
    void openChosenFile(const QString& previous);
    void resetToNoDatabase();
    void makeBackupCopy();

    FileVersion m_openFile; // the open file as last loaded or saved
    FileVersion m_reportedBrokenFile; // a changed file whose reload failed and has been reported
    DatabaseLock m_lock;
    FileWatch* m_fileWatch = nullptr;
    // The open file has just been loaded or saved as `identity`: it is remembered, locked and watched.
    void keepOpenFile(const FileVersion& identity);
    // No file is open any more: its lock is released and the watch ends.
    void forgetOpenFile();
    void loadOtherVersion();
    void showReloadedTree(InventoryDatabase& fresh);
    void toggleRoomFlag(QAction* item, Message turnedOff, Message turnedOn);
    void toggleItemFlag(QAction* item, Message turnedOff, Message turnedOn);
};

} // namespace vorsel
