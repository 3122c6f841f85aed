#pragma once

#include "document/inventory_database.h"
#include "platform/ui_language.h"
#include "stocktaking/add_item_dialog.h"
#include "stocktaking/start_dialog.h"
#include "stocktaking/stocktake_check.h"
#include "stocktaking/stocktake_sheets.h"
#include "stocktaking/stocktake_texts.h"

#include <QKeySequence>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;

namespace vorsel {

class FileDialog;
class ScanField;
class StocktakeModel;

// The two things a stocktake may change in the database. Both are ordinary commands of the caller's (saved, and
// undoable), after which the caller tells the window through databaseChanged(). Each gets elements that are valid
// when it is called.
struct StocktakeActions
{
    // Moves `item` into `room`, as the move window moves one item.
    std::function<void(Element item, Element room)> moveItem;
    // Appends a new item with these values to `room`, as "Добавить" under the main window's item list does.
    std::function<void(Element room, const NewItemValues& values)> addItem;
};

// The stocktaking window (object name "Form6"): a top-level window that checks a room, several rooms or a responsible
// person's items against the database with a barcode scanner. The scan field ScanEdit keeps the focus; a code ends
// with Enter, Tab or a line feed. The stocktake is kept in a file of its own beside the database (see
// stocktake_store.h), written after every change.
//
// Controls: ScopeLabel, InfoLabel, RoomComboBox (the room being checked), ScanEdit, MessageLabel, the counts
// NotScannedCount, FoundCount, OtherRoomCount, SurplusCount, MissingCount, FilterComboBox, LinesView (double click
// ticks by hand), MoveHereButton (Ctrl+M), AddHereButton (Ctrl+N), TickButton (Ctrl+T), UndoScanButton (Ctrl+Z in
// the scan field), FinishButton (Ctrl+E); the menu DocumentsMenu with PrintListAction (Ctrl+P), PdfListAction,
// PrintDiscrepanciesAction (Ctrl+Shift+P), PdfDiscrepanciesAction, CsvAction. Ctrl+0 ... Ctrl+5 choose the filter,
// Ctrl+PgUp and Ctrl+PgDown the room being checked, Up, Down, PgUp and PgDown in the scan field move in the list.
//
// The window only reads the database. Whenever the database changed (by its actions or anything else, a reload
// among them), the caller must call databaseChanged() before control returns to the event loop; until then the
// window shows no element.
class TForm6 : public QWidget
{
    Q_OBJECT
public:
    TForm6(const InventoryDatabase& database, UiLanguage language, StocktakeActions actions, QWidget* parent = nullptr);
    ~TForm6() override;

    // Starts a new stocktake of the database at `databasePath` in a file of its own beside the stocktakes kept, and
    // shows the window. Throws FileWriteError when the file cannot be written, and then nothing is started.
    void startStocktake(const QString& databasePath, const StocktakeStart& start);
    // Lists the stocktakes kept beside the database at `databasePath` to open or delete one, and shows the window with
    // the one opened; the list and its questions belong to `asker` (this window when null). False, after telling the
    // user why where there is a reason, when none was opened.
    bool chooseStocktake(const QString& databasePath, QWidget* asker = nullptr);
    // Opens the stocktake kept in `filePath` (a local path) and shows the window. False, after telling the user why,
    // when it cannot be read or trusted.
    bool openStocktake(const QString& databasePath, const std::string& filePath);
    // Hides the window and lets go of the stocktake, as when its database is closed or another one opened.
    void closeStocktake();
    bool hasStocktake() const { return m_check != nullptr; }
    // The database the stocktake belongs to, as it was given; empty without a stocktake.
    const QString& databasePath() const { return m_databasePath; }
    // The file that keeps it, a local path; empty without a stocktake.
    const std::string& filePath() const { return m_filePath; }

    // Rewrites every caption and text in the language.
    void setLanguage(UiLanguage language);
    UiLanguage language() const { return m_language; }

    // The database changed: everything shown is worked out from it again (by a hidden window when it is shown).
    void databaseChanged();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createControls();
    void connectControls();
    void retranslate();
    void begin(const QString& databasePath, const std::string& filePath, std::unique_ptr<StocktakeCheck> check);
    void showWindow();
    void refreshFromDatabase();

    // ---- Handlers ----
    void scanEntered();
    void checkedRoomChosen();
    void filterChosen();
    void lineDoubleClicked(const QModelIndex& index);
    void moveHereClicked();
    void addHereClicked();
    void tickClicked();
    void undoScanClicked();
    void finishClicked();
    void printSheet(StocktakeSheet sheet);
    void saveSheetPdf(StocktakeSheet sheet);
    void exportCsv();

    void tickLine(int line);
    // Says that a code went over the length a code may have.
    void codeTooLong();
    // Paints the change just made (to `line`, or to any number of lines), then writes the stocktake file; a failed
    // write takes the change back.
    void keepChange(int line = -1);
    // The list's line shown selected, or -1.
    int selectedLine() const;
    void selectLine(int line);
    // The line marked by the scan of `number`, or -1.
    int lineOfScan(const std::string& number) const;
    void updateView(int changedLine = -1);
    void updateCounts();
    void updateButtons();
    void fillRooms();
    // The message line, kept as texts and their values, so that a switch of language words it again.
    struct MessagePart
    {
        const char* StocktakeTexts::*text;
        QStringList arguments;
    };
    void say(std::vector<MessagePart> parts, bool warning = false);
    void showMessage();
    QString text(const char* StocktakeTexts::*member) const;
    // The keys of the buttons.
    std::vector<std::pair<QPushButton*, QKeySequence>> buttonKeys() const;
    QString databaseName() const;

    const InventoryDatabase& m_database;
    UiLanguage m_language;
    StocktakeActions m_actions;
    QString m_databasePath;
    std::string m_filePath;
    std::unique_ptr<StocktakeCheck> m_check;
    std::vector<MessagePart> m_message;
    bool m_refreshWhenShown = false;

    QMenuBar* m_menuBar = nullptr;
    QMenu* m_documentsMenu = nullptr;
    QAction* m_printListAction = nullptr;
    QAction* m_pdfListAction = nullptr;
    QAction* m_printDiscrepanciesAction = nullptr;
    QAction* m_pdfDiscrepanciesAction = nullptr;
    QAction* m_csvAction = nullptr;
    QLabel* m_scopeLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_roomLabel = nullptr;
    QComboBox* m_roomCombo = nullptr;
    QLabel* m_scanLabel = nullptr;
    ScanField* m_scanEdit = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_counts[kItemStateCount] = {};
    QLabel* m_filterLabel = nullptr;
    QComboBox* m_filterCombo = nullptr;
    QTableView* m_view = nullptr;
    StocktakeModel* m_model = nullptr;
    QPushButton* m_moveHereButton = nullptr;
    QPushButton* m_addHereButton = nullptr;
    QPushButton* m_tickButton = nullptr;
    QPushButton* m_undoScanButton = nullptr;
    QPushButton* m_finishButton = nullptr;
    std::unique_ptr<FileDialog> m_pdfDialog;
    std::unique_ptr<FileDialog> m_csvDialog;
};

} // namespace vorsel
