/*
 * Runs the stocktaking window, where scanned codes are matched against the database and the result
 * is shown, announced and kept on disk. A stocktake comes in through startStocktake or
 * openStocktake, and both end in begin, which swaps it into m_check and the model. A handler
 * changes m_check first, then the message, list, counts and buttons, and calls keepChange last to
 * write the file. Lines are addressed by their index in m_check, which differs from the table row
 * under a filter and holds only until the next refresh. Database changes arrive through
 * databaseChanged, and a selection is carried over them by its scanned number.
 */
#include "stocktaking/tform6.h"

#include "document/responsible_person.h"
#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/event_handlers.h"
#include "platform/file_dialog.h"
#include "platform/local_path.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "printing/progress_window.h"
#include "stocktaking/scan_field.h"
#include "stocktaking/stocktake_list_dialog.h"
#include "stocktaking/stocktake_model.h"
#include "stocktaking/stocktake_report.h"
#include "stocktaking/stocktake_store.h"
#include "stocktaking/stocktake_texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vorsel {

namespace {

// Writes to the file named by `filePath` once it is set: a new stocktake has no file until its first state is known.
StocktakeCheck::Persist persistTo(const std::string& databasePath, std::shared_ptr<const std::string> filePath)
{
    return [databasePath, filePath](const Stocktake& stocktake) {
        // The string is shared with the function that made this closure and is filled in later, so
        // the closure sees the path as soon as it is set. Changes made while it is empty are not
        // lost: createStocktakeFile then writes the whole state at once.
        if (!filePath->empty())
            writeKeptStocktake(databasePath, *filePath, stocktake);
    };
}

// The time of a scan as the stocktake file keeps it: local time with its offset, to the millisecond.
std::string timeNow()
{
    const QDateTime now = Clock::now();
    // Qt prints a plain local time without its offset. Converted to a fixed offset first, the text
    // ends in it, as in 09:08:07.123+03:00, and can be read back correctly in another time zone.
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// A local path as a person reads it.
QString shown(const std::string& path)
{
    // Path bytes are in the encoding of the file system, which need not be UTF-8, so they are
    // decoded as a file name and not with qs.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString attributeOf(Element element, const char* name)
{
    return QString::fromUtf8(element.attribute(name).value());
}

// The text with %1 ... %9 replaced by the arguments in one pass, so that a value holding "%2" stays as it is.
QString filled(const QString& text, const QStringList& arguments)
{
    // With the text "%1 — %2: found" and the arguments "17" and "Desk %1" the result is "17 — Desk
    // %1: found": inserted values go straight to the result and are not scanned again.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mark counts only with a digit from 1 to 9 and an argument to match. With two arguments
        // "%3" gives index 2, which is not below 2, so it is copied as it stands, as is a percent
        // sign at the end. "%10" is read as "%1" followed by a zero.
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1')
            && text[i + 1] <= QLatin1Char('9') && text[i + 1].unicode() - u'1' < arguments.size()) {
            result += arguments[text[i + 1].unicode() - u'1'];
            // Steps over the digit; the loop itself steps over the percent sign.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Returns the pointer with its own type, so that a widget can be made, named and assigned in one
// expression. The names do not depend on the language, unlike the texts, so a widget can be found
// by them in either one.
template<typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The filter's entries after "all", in the order of the counts.
constexpr ItemState kStates[kItemStateCount]
    = {ItemState::NotScanned, ItemState::Found, ItemState::FoundInAnotherRoom, ItemState::Surplus, ItemState::Missing};

// Runs parallel to kStates and kCountNames: one index means the same state in all three and in
// m_counts. Index 3 is Surplus, countSurplus and "SurplusCount", and entry 4 of the filter, which
// has "all" in front. Reordering one array means reordering the others.
const char* StocktakeTexts::*const kCountTexts[kItemStateCount]
    = {&StocktakeTexts::countNotScanned, &StocktakeTexts::countFound, &StocktakeTexts::countFoundInAnotherRoom,
       &StocktakeTexts::countSurplus, &StocktakeTexts::countMissing};

const char* const kCountNames[kItemStateCount]
    = {"NotScannedCount", "FoundCount", "OtherRoomCount", "SurplusCount", "MissingCount"};

} // namespace

// The order of the calls matters: connectControls needs the widgets and the table's selection
// model, and retranslate fills in the texts that createControls leaves empty. No stocktake is open
// yet, so the window starts blank with its actions disabled. The Qt::Window flag makes it a window
// of its own although it has a parent.
TForm6::TForm6(const InventoryDatabase& database, UiLanguage language, StocktakeActions actions, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_database(database)
    , m_language(language)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("Form6"));
    createControls();
    connectControls();
    retranslate();
    resize(900, 640);
}

TForm6::~TForm6() = default;

void TForm6::createControls()
{
    m_menuBar = named(new QMenuBar(this), "MenuBar");
    m_documentsMenu = named(m_menuBar->addMenu(QString()), "DocumentsMenu");
    m_documentsMenu->menuAction()->setObjectName(QStringLiteral("DocumentsMenu"));
    // The window context lets the keys work with the menu closed. Each action is added to the menu
    // without a text, which retranslate sets.
    const auto action = [this](const char* name, const QKeySequence& keys) {
        QAction* created = named(m_documentsMenu->addAction(QString()), name);
        created->setShortcut(keys);
        created->setShortcutContext(Qt::WindowShortcut);
        return created;
    };
    m_printListAction = action("PrintListAction", QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pdfListAction = action("PdfListAction", QKeySequence(Qt::CTRL | Qt::Key_D));
    m_documentsMenu->addSeparator();
    m_printDiscrepanciesAction = action("PrintDiscrepanciesAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m_pdfDiscrepanciesAction = action("PdfDiscrepanciesAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    m_documentsMenu->addSeparator();
    m_csvAction = action("CsvAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    m_scopeLabel = named(new QLabel, "ScopeLabel");
    QFont bold = m_scopeLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_scopeLabel->setFont(bold);
    m_scopeLabel->setWordWrap(true);
    m_infoLabel = named(new QLabel, "InfoLabel");
    m_infoLabel->setWordWrap(true);

    m_roomLabel = named(new QLabel, "RoomLabel");
    m_roomCombo = named(new QComboBox, "RoomComboBox");
    m_scanLabel = named(new QLabel, "ScanLabel");
    m_scanEdit = named(new ScanField, "ScanEdit");
    QFont large = m_scanEdit->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    m_scanEdit->setFont(large);
    m_messageLabel = named(new QLabel, "MessageLabel");
    m_messageLabel->setWordWrap(true);
    // Room for two lines is reserved from the start, so the list below does not jump when a
    // message wraps to a second line.
    m_messageLabel->setMinimumHeight(m_messageLabel->fontMetrics().lineSpacing() * 2);
    makeAnnouncer(m_messageLabel);
    for (int i = 0; i < kItemStateCount; ++i)
        m_counts[i] = named(new QLabel, kCountNames[i]);
    m_filterLabel = named(new QLabel, "FilterLabel");
    m_filterCombo = named(new QComboBox, "FilterComboBox");
    // Runs one step further than the number of states, since entry 0 stands for "all". The entries
    // are made empty here because retranslate sets their texts by index, which needs them to
    // exist.
    for (int i = 0; i <= kItemStateCount; ++i)
        m_filterCombo->addItem(QString());

    m_model = new StocktakeModel(this);
    m_view = named(new QTableView, "LinesView");
    // Must come before connectControls: setting a model gives the view a new selection model, and
    // a connection to the earlier one would never fire.
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().lineSpacing() + 6);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // One width in pixels for each column of the model, in its order. The last section stretches
    // over the space that is left, so its 70 is not the width seen in a wide window.
    const int widths[StocktakeModel::ColumnCount] = {120, 240, 160, 190, 160, 70};
    for (int column = 0; column < StocktakeModel::ColumnCount; ++column)
        m_view->setColumnWidth(column, widths[column]);
    m_scanEdit->setListWidget(m_view);
    // A screen reader names the field and the choosers by their labels, though only the scan field takes the focus.
    m_roomLabel->setBuddy(m_roomCombo);
    m_scanLabel->setBuddy(m_scanEdit);
    m_filterLabel->setBuddy(m_filterCombo);

    m_moveHereButton = named(new QPushButton, "MoveHereButton");
    m_addHereButton = named(new QPushButton, "AddHereButton");
    m_tickButton = named(new QPushButton, "TickButton");
    m_undoScanButton = named(new QPushButton, "UndoScanButton");
    m_finishButton = named(new QPushButton, "FinishButton");

    // The scan field keeps the focus the whole time: nothing else in the window takes it, by click or by key.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_roomCombo, m_filterCombo, m_view, m_moveHereButton, m_addHereButton,
                                         m_tickButton, m_undoScanButton, m_finishButton, m_menuBar})
        widget->setFocusPolicy(Qt::NoFocus);
    // Focus given to the window itself is handed on to the scan field.
    setFocusProxy(m_scanEdit);

    auto* layout = new QVBoxLayout(this);
    // A plain QWidget has no place for a menu bar as QMainWindow does; given to the layout, it is
    // kept above the other rows.
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_scopeLabel);
    layout->addWidget(m_infoLabel);
    auto* roomRow = new QHBoxLayout;
    roomRow->addWidget(m_roomLabel);
    roomRow->addWidget(m_roomCombo, 1);
    layout->addLayout(roomRow);
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(m_scanLabel);
    scanRow->addWidget(m_scanEdit, 1);
    layout->addLayout(scanRow);
    layout->addWidget(m_messageLabel);
    auto* countRow = new QHBoxLayout;
    for (QLabel* count : m_counts)
        countRow->addWidget(count);
    countRow->addStretch(1);
    countRow->addWidget(m_filterLabel);
    countRow->addWidget(m_filterCombo);
    layout->addLayout(countRow);
    layout->addWidget(m_view, 1);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* each : {m_moveHereButton, m_addHereButton, m_tickButton, m_undoScanButton})
        buttonRow->addWidget(each);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_finishButton);
    layout->addLayout(buttonRow);
}

void TForm6::connectControls()
{
    connectHandler(m_scanEdit, &ScanField::codeEnded, this, [this] { scanEntered(); });
    connectHandler(m_scanEdit, &ScanField::undoRequested, this, [this] { undoScanClicked(); });
    connectHandler(m_scanEdit, &ScanField::codeTooLong, this, [this] {
        codeTooLong();
        QApplication::beep();
    });
    // The choosers change from code too (a refill); only a person's choice is a handler's business.
    connectHandler(m_roomCombo, &QComboBox::activated, this, [this] { checkedRoomChosen(); });
    connectHandler(m_filterCombo, &QComboBox::activated, this, [this] { filterChosen(); });
    // The double click needs the signal's index, so it is connected directly and wrapped in
    // runHandler by hand, where the other handlers take no argument.
    QObject::connect(m_view, &QTableView::doubleClicked, this,
                     [this](const QModelIndex& index) { runHandler([&] { lineDoubleClicked(index); }); });
    // Fires when the current row changes, also when code moves it. It does not fire when a line
    // changes its state and stays current, which is why the handlers call updateButtons themselves
    // as well.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateButtons(); });
    connectHandler(m_moveHereButton, &QPushButton::clicked, this, [this] { moveHereClicked(); });
    connectHandler(m_addHereButton, &QPushButton::clicked, this, [this] { addHereClicked(); });
    connectHandler(m_tickButton, &QPushButton::clicked, this, [this] { tickClicked(); });
    connectHandler(m_undoScanButton, &QPushButton::clicked, this, [this] { undoScanClicked(); });
    connectHandler(m_finishButton, &QPushButton::clicked, this, [this] { finishClicked(); });
    connectHandler(m_printListAction, &QAction::triggered, this, [this] { printSheet(StocktakeSheet::InventoryList); });
    connectHandler(m_pdfListAction, &QAction::triggered, this, [this] { saveSheetPdf(StocktakeSheet::InventoryList); });
    connectHandler(m_printDiscrepanciesAction, &QAction::triggered, this,
                   [this] { printSheet(StocktakeSheet::Discrepancies); });
    connectHandler(m_pdfDiscrepanciesAction, &QAction::triggered, this,
                   [this] { saveSheetPdf(StocktakeSheet::Discrepancies); });
    connectHandler(m_csvAction, &QAction::triggered, this, [this] { exportCsv(); });

    // A button's own shortcut would click it only after showing the press for a while, and its text would replace
    // the shortcut by its mnemonic: the keys click at once, as a shortcut of the window.
    for (const auto& [each, keys] : buttonKeys()) {
        auto* shortcut = new QShortcut(keys, this);
        // A structured binding cannot be captured by a lambda before C++20, so the pointer is
        // copied into an ordinary variable first.
        QPushButton* button = each;
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
    // Keys for what the mouse does on the choosers, which take no focus.
    for (int i = 0; i <= kItemStateCount; ++i) {
        // The digit keys have consecutive codes, so Ctrl+0 chooses "all" and Ctrl+1 to Ctrl+5 the
        // states in the order of kStates; Ctrl+4, for instance, shows the surplus lines.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)), this);
        connectHandler(shortcut, &QShortcut::activated, this, [this, i] {
            // Setting the index from code does not emit activated, so the handler is called
            // explicitly; otherwise the chooser would change and the list would not.
            m_filterCombo->setCurrentIndex(i);
            filterChosen();
        });
    }
    for (const int step : {-1, 1}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | (step < 0 ? Qt::Key_PageUp : Qt::Key_PageDown)), this);
        connectHandler(shortcut, &QShortcut::activated, this, [this, step] {
            // The steps stop at both ends and do not wrap round. With no rooms the index is -1 and
            // the count 0, so a step in either direction is dropped. With rooms but none chosen, a
            // step forward takes the first.
            const int index = m_roomCombo->currentIndex() + step;
            if (index < 0 || index >= m_roomCombo->count())
                return;
            m_roomCombo->setCurrentIndex(index);
            checkedRoomChosen();
        });
    }
    // Every key of the window reaches the window from the scan field, which has the focus the whole time.
    QList<QKeySequence> keys;
    // This has to stay after the shortcuts above: findChildren sees only what exists now, and a
    // shortcut added later would be missing from the keys the scan field is told about.
    for (const QShortcut* shortcut : findChildren<QShortcut*>())
        keys << shortcut->key();
    for (const QAction* action : findChildren<QAction*>()) {
        // Separators and the menu's own action are found as well and have no keys.
        if (!action->shortcut().isEmpty())
            keys << action->shortcut();
    }
    m_scanEdit->setWindowKeys(keys);
}

// Used for the shortcuts and again for the tooltips, so the key shown is the key that works. Undo
// is not among them because the scan field reports it through undoRequested; listing it here would
// give that key a second receiver.
std::vector<std::pair<QPushButton*, QKeySequence>> TForm6::buttonKeys() const
{
    return {{m_moveHereButton, QKeySequence(Qt::CTRL | Qt::Key_M)},
            {m_addHereButton, QKeySequence(Qt::CTRL | Qt::Key_N)},
            {m_tickButton, QKeySequence(Qt::CTRL | Qt::Key_T)},
            {m_finishButton, QKeySequence(Qt::CTRL | Qt::Key_E)}};
}

QString TForm6::text(const char* StocktakeTexts::*member) const
{
    return stocktakeText(m_language, member);
}

// Works with a stocktake open: the texts are fetched again, while the stocktake, the chosen filter
// and the message shown stay.
void TForm6::setLanguage(UiLanguage language)
{
    m_language = language;
    retranslate();
}

void TForm6::retranslate()
{
    setWindowTitle(text(&StocktakeTexts::windowTitle));
    m_documentsMenu->setTitle(text(&StocktakeTexts::documentsMenu));
    m_printListAction->setText(text(&StocktakeTexts::printList));
    m_pdfListAction->setText(text(&StocktakeTexts::pdfList));
    m_printDiscrepanciesAction->setText(text(&StocktakeTexts::printDiscrepancies));
    m_pdfDiscrepanciesAction->setText(text(&StocktakeTexts::pdfDiscrepancies));
    m_csvAction->setText(text(&StocktakeTexts::exportCsv));
    m_roomLabel->setText(text(&StocktakeTexts::roomLabel));
    m_scanLabel->setText(text(&StocktakeTexts::scanLabel));
    m_filterLabel->setText(text(&StocktakeTexts::filterLabel));
    m_view->setAccessibleName(text(&StocktakeTexts::linesName));
    m_filterCombo->setItemText(0, text(&StocktakeTexts::filterAll));
    // The states begin at entry 1, after "all". Changing the text of an entry leaves the current
    // choice alone, which removing and adding entries would not.
    for (int i = 0; i < kItemStateCount; ++i)
        m_filterCombo->setItemText(i + 1, stateText(m_language, kStates[i]));
    m_moveHereButton->setText(text(&StocktakeTexts::moveHere));
    m_addHereButton->setText(text(&StocktakeTexts::addHere));
    m_tickButton->setText(text(&StocktakeTexts::tick));
    m_undoScanButton->setText(text(&StocktakeTexts::undoScan));
    m_finishButton->setText(text(&StocktakeTexts::finish));
    for (const auto& [each, keys] : buttonKeys())
        each->setToolTip(keys.toString(QKeySequence::NativeText));
    m_undoScanButton->setToolTip(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
    m_model->setLanguage(m_language);
    // The file dialogs are made at their first use, so they may not exist yet; one made later
    // takes its title in the language of that moment.
    if (m_pdfDialog)
        m_pdfDialog->setTitle(text(&StocktakeTexts::pdfDialogTitle));
    if (m_csvDialog)
        m_csvDialog->setTitle(text(&StocktakeTexts::csvDialogTitle));
    // The message is built again from its stored parts and so changes language too. It is set by
    // showMessage and not by say, so a change of language does not read an old result aloud.
    updateView();
    showMessage();
}

QString TForm6::databaseName() const
{
    return QFileInfo(m_databasePath).fileName();
}

// ---- Starting, resuming and closing ----

void TForm6::startStocktake(const QString& databasePath, const StocktakeStart& start)
{
    const std::string database = localPath(databasePath);
    Stocktake stocktake;
    stocktake.database = QFileInfo(databasePath).fileName().toStdString();
    stocktake.institution = start.institution;
    stocktake.date = start.date.toString(Qt::ISODate).toStdString();
    // Has to be set before the file is created, since the file's name is made from this time.
    stocktake.started = timeNow();
    stocktake.scope = start.scope;
    stocktake.commission = start.commission;
    // Still empty while the check is built and the first room is set, so persistTo writes nothing
    // during those steps. The closure holds the same string and starts to write once the path is
    // in it.
    auto filePath = std::make_shared<std::string>();
    auto check = std::make_unique<StocktakeCheck>(m_database, std::move(stocktake), persistTo(database, filePath));
    // The first room of the scope is the one checked first. The stocktake gets a file of its own, beside the others
    // kept: none takes the place of another.
    if (!check->rooms().empty())
        check->setCheckedRoom(check->rooms().front());
    *filePath = createStocktakeFile(database, check->stocktake());
    // Reached only when the new file exists: if creating it throws, the window goes on showing the
    // stocktake it had.
    begin(databasePath, *filePath, std::move(check));
}

// Returns true just when a stocktake was opened; an empty list, a cancelled dialog and an
// unreadable file all give false. The asker is the window that the warnings and the list belong
// to, which matters when this one is hidden.
bool TForm6::chooseStocktake(const QString& databasePath, QWidget* asker)
{
    if (!asker)
        asker = this;
    const std::string database = localPath(databasePath);
    // Handed to the dialog as well, so the list can be read from disk again after a deletion. It
    // holds its own copy of the path.
    const auto list = [database] { return listStocktakes(database); };
    const StocktakeShelf shelf = list();
    if (shelf.folderUntrusted)
        MessageBox::warning(asker, text(&StocktakeTexts::untrustedFolder).arg(shown(stocktakeFolderPath(database))),
                            m_language);
    // After the warning about the folder nothing more is said, because stocktakes may well exist
    // behind it. An untrusted folder does not end the choice by itself: the single file beside the
    // database can still be listed.
    if (shelf.stocktakes.empty()) {
        if (!shelf.folderUntrusted)
            MessageBox::warning(asker, text(&StocktakeTexts::noStocktake), m_language);
        return false;
    }
    StocktakeListDialog dialog(
        m_language, list,
        [this](const std::string& path) {
            // The stocktake shown goes first, so that nothing writes its file again.
            if (m_check && m_filePath == path)
                closeStocktake();
            removeStocktakeFile(path);
        },
        asker);
    if (execDialog(dialog) != QDialog::Accepted || dialog.chosen().empty())
        return false;
    return openStocktake(databasePath, dialog.chosen());
}

// The file is read before anything in the window is touched, so a refusal leaves the stocktake now
// shown in place.
bool TForm6::openStocktake(const QString& databasePath, const std::string& filePath)
{
    StocktakeFileRead read = readStocktakeFile(filePath);
    switch (read.state) {
    // A file that has gone since it was listed gets the same warning as one that is not a plain
    // file.
    case StocktakeFileRead::State::Missing:
    case StocktakeFileRead::State::Untrusted:
        MessageBox::warning(this, text(&StocktakeTexts::untrustedFile).arg(shown(filePath)), m_language);
        return false;
    case StocktakeFileRead::State::Damaged:
        MessageBox::warning(this, text(&StocktakeTexts::damagedFile).arg(shown(filePath), qs(read.error)), m_language);
        return false;
    case StocktakeFileRead::State::Read:
        break;
    }
    const std::string database = localPath(databasePath);
    // The one file of earlier versions joins the others once it is opened again.
    const auto kept = std::make_shared<std::string>(moveIntoFolder(database, filePath, read.stocktake));
    // The path has to be final at this point: the closure writes to it from now on, and after a
    // move the old name no longer holds the stocktake. The stocktake is moved from here, so it is
    // not used afterwards.
    begin(databasePath, *kept,
          std::make_unique<StocktakeCheck>(m_database, std::move(read.stocktake), persistTo(database, kept)));
    return true;
}

// The common end of starting and opening. If the commit of the stocktake shown before throws,
// nothing has been replaced yet and the window stays as it was.
void TForm6::begin(const QString& databasePath, const std::string& filePath, std::unique_ptr<StocktakeCheck> check)
{
    // What the window showed is on disk already; the stocktake it showed stays kept there.
    if (m_check)
        m_check->commit();
    m_databasePath = databasePath;
    m_filePath = filePath;
    // The model holds a plain pointer to the check, and the assignment below destroys the old one.
    // Without this step the pointer would dangle until the new check is set.
    m_model->setCheck(nullptr);
    m_check = std::move(check);
    // From here on changes wait for commit, which keepChange calls after painting. A handler that
    // changes the stocktake and leaves out keepChange would leave its change in memory only.
    m_check->setDeferredPersist(true);
    m_model->setCheck(m_check.get());
    m_message.clear();
    m_messageLabel->clear();
    // Drops what was typed before, so it cannot become the beginning of the first code of this
    // stocktake.
    m_scanEdit->takeCode();
    // The chooser and the model are reset separately, because setting the index from code does not
    // run filterChosen.
    m_filterCombo->setCurrentIndex(0);
    m_model->setFilter(std::nullopt);
    fillRooms();
    updateView();
    showWindow();
}

// Showing is not enough when the window is open behind another one: it is also brought to the
// front and activated, so that the scanner's keys arrive here.
void TForm6::showWindow()
{
    show();
    raise();
    activateWindow();
    m_scanEdit->setFocus();
}

void TForm6::closeStocktake()
{
    // Every handler keeps its change before it ends; this is only the last net.
    if (m_check)
        runHandler([this] { m_check->commit(); });
    hide();
    // The same order as in begin: the model lets go of the check before it is destroyed. With
    // m_check empty, updateView then clears the labels and disables the actions.
    m_model->setCheck(nullptr);
    m_check.reset();
    m_databasePath.clear();
    m_filePath.clear();
    m_message.clear();
    m_messageLabel->clear();
    updateView();
}

// The check is left in place, so showing the window again continues the same stocktake; dropping
// it is the work of closeStocktake.
void TForm6::closeEvent(QCloseEvent* event)
{
    // Everything is on disk already; closing only hides the window, and "Продолжить…" brings it back.
    event->accept();
    emit closed();
}

void TForm6::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A stale check holds elements that may no longer exist, so the list is worked out before a
    // person can act on it. The flag covers a change that was put off while the window was hidden.
    if (m_check && (m_refreshWhenShown || m_check->isStale()))
        refreshFromDatabase();
    m_scanEdit->setFocus();
}

bool TForm6::event(QEvent* event)
{
    // Whenever the window is given back, after a dialog or a click elsewhere, the scanner types into the scan field.
    if (event->type() == QEvent::WindowActivate)
        m_scanEdit->setFocus();
    return QWidget::event(event);
}

void TForm6::databaseChanged()
{
    if (!m_check)
        return;
    // A hidden window works its list out when it is shown again: on a large database that takes a while, and the
    // main window may change the database many times meanwhile.
    if (!isVisible()) {
        m_refreshWhenShown = true;
        return;
    }
    refreshFromDatabase();
}

void TForm6::refreshFromDatabase()
{
    m_refreshWhenShown = false;
    // The selected line's scan, read without its element, which may be gone.
    const QModelIndex current = m_view->currentIndex();
    // The refresh builds the lines anew, so neither the row nor the line index means the same
    // afterwards. The scanned number does, and it is copied here because the scan it comes from
    // belongs to the check being refreshed.
    const int line = current.isValid() ? m_model->lineAt(current.row()) : -1;
    // A line without a scan gives null. Its number stays empty, and the selection is then not
    // looked up again.
    const StocktakeScan* scan = line >= 0 ? m_check->scanOf(m_check->lines()[line]) : nullptr;
    const std::string number = scan ? scan->number : std::string();
    m_check->refresh();
    fillRooms();
    updateView();
    // The selection goes with the scan it showed, wherever its line is now.
    if (!number.empty())
        selectLine(lineOfScan(number));
    updateButtons();
}

// ---- What is shown ----

void TForm6::fillRooms()
{
    m_roomCombo->clear();
    if (!m_check)
        return;
    const Element checked = m_check->checkedRoom();
    // -1 means no choice and stays when no room is being checked or that room is gone; the chooser
    // then shows nothing selected.
    int current = -1;
    for (Element room : m_check->rooms()) {
        if (room == checked)
            current = m_roomCombo->count();
        // Rooms are added in the order of rooms(), so an entry's index is also the index of its
        // room. checkedRoomChosen relies on this, and sorting or skipping entries here would make
        // it check the wrong room.
        m_roomCombo->addItem(roomText(StocktakeCheck::roomOf(room)));
    }
    m_roomCombo->setCurrentIndex(current);
}

void TForm6::updateView(int changedLine)
{
    // Without a stocktake the labels are emptied here, since the code below reads the check on
    // nearly each line.
    if (!m_check) {
        m_scopeLabel->clear();
        m_infoLabel->clear();
        for (QLabel* count : m_counts)
            count->clear();
        updateButtons();
        return;
    }
    const Stocktake& stocktake = m_check->stocktake();
    m_scopeLabel->setText(scopeText(m_language, stocktake.scope));
    QStringList info;
    info << text(&StocktakeTexts::dateLine)
                .arg(QDate::fromString(qs(stocktake.date), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")));
    QStringList members;
    for (const std::string& member : stocktake.commission.members)
        members << qs(member);
    // Shown as soon as there is a chair or a member, so a commission with only one of the two
    // still appears.
    if (!stocktake.commission.chair.empty() || !members.isEmpty())
        info << text(&StocktakeTexts::commissionLine)
                    .arg(qs(stocktake.commission.chair), members.join(QStringLiteral(", ")));
    // The time is kept with its offset and shown in the zone of this computer: 10:00+03:00 appears
    // as 12:00 on a machine set to +05:00.
    if (stocktake.isFinished())
        info << text(&StocktakeTexts::finishedLine)
                    .arg(QDateTime::fromString(qs(stocktake.finished), Qt::ISODateWithMs)
                             .toLocalTime()
                             .toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    m_infoLabel->setText(info.join(QStringLiteral("   ")));
    // The model goes first, because the buttons depend on the current row and the line behind it.
    m_model->linesChanged(changedLine);
    updateCounts();
    updateButtons();
}

void TForm6::updateCounts()
{
    for (int i = 0; i < kItemStateCount; ++i)
        m_counts[i]->setText(text(kCountTexts[i]).arg(m_check ? m_check->count(kStates[i]) : 0));
}

void TForm6::updateButtons()
{
    // A finished stocktake turns off each control that would change it, while the documents below
    // need no more than an open stocktake and stay available.
    const bool running = m_check && !m_check->stocktake().isFinished();
    const int line = selectedLine();
    const StocktakeLine* selected = line >= 0 ? &m_check->lines()[line] : nullptr;
    m_moveHereButton->setEnabled(running && selected && selected->state == ItemState::FoundInAnotherRoom);
    m_addHereButton->setEnabled(running && selected && selected->state == ItemState::Surplus);
    // A line can be ticked when it belongs to the list and has no scan yet; a negative scan index
    // means there is none.
    m_tickButton->setEnabled(running && selected && selected->expected && selected->scan < 0);
    m_undoScanButton->setEnabled(running && !m_check->stocktake().scans.empty());
    m_finishButton->setEnabled(running);
    m_roomCombo->setEnabled(running);
    for (QAction* action :
         {m_printListAction, m_pdfListAction, m_printDiscrepanciesAction, m_pdfDiscrepanciesAction, m_csvAction})
        action->setEnabled(m_check != nullptr);
}

int TForm6::selectedLine() const
{
    if (!m_check || m_check->isStale())
        return -1;
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_model->lineAt(current.row()) : -1;
}

// Searches by the scanned number, because lines change their places and numbers do not. It returns
// the first match, or -1 when no line carries such a scan. The check must exist; the callers have
// made sure of that.
int TForm6::lineOfScan(const std::string& number) const
{
    const std::vector<StocktakeLine>& lines = m_check->lines();
    for (int i = 0; i < int(lines.size()); ++i) {
        const StocktakeScan* scan = m_check->scanOf(lines[i]);
        if (scan && scan->number == number)
            return i;
    }
    return -1;
}

void TForm6::selectLine(int line)
{
    const int row = m_model->rowOf(line);
    // The filter can hide the line. The current index has to be cleared along with the selection,
    // since selectedLine reads the current index: otherwise the buttons would act on a line that
    // no longer looks selected.
    if (row < 0) {
        m_view->clearSelection();
        m_view->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_view->setCurrentIndex(index);
    m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

// Keeps the message as text members with their arguments and not as a finished string, so that
// retranslate can say it again in another language. The message label is filled first, and the
// announcement reads the very text it shows.
void TForm6::say(std::vector<MessagePart> parts, bool warning)
{
    m_message = std::move(parts);
    m_messageLabel->setStyleSheet(warning ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
    showMessage();
    // The scanner's person looks at the shelf, not at the screen: the result is read out.
    if (!m_messageLabel->text().isEmpty())
        announce(m_messageLabel, m_messageLabel->text());
}

void TForm6::showMessage()
{
    QString message;
    // The parts are joined with nothing between them, so a part that follows another brings its
    // own space. filled is used instead of arg because an item's name may contain something like
    // "%2".
    for (const MessagePart& part : m_message)
        message += filled(text(part.text), part.arguments);
    m_messageLabel->setText(message);
}

// ---- Handlers ----

void TForm6::scanEntered()
{
    // The text and the overflow mark are read before takeCode, which is called on each path, a
    // refused code included, so that the next scan does not continue this one.
    const QString code = m_scanEdit->text();
    const bool tooLong = m_scanEdit->overflowed();
    m_scanEdit->takeCode();
    // A code cut short could match another number: what went over the length is refused whole.
    if (tooLong) {
        codeTooLong();
        return;
    }
    if (!m_check || code.isEmpty())
        return;
    const ScanOutcome outcome = m_check->scan(code.toStdString(), timeNow());

    // Three places are filled from the start so that %2 and %3 always have an argument: for a
    // number without an item they give an empty text and not a bare mark on the screen.
    QStringList arguments = {qs(outcome.number), QString(), QString()};
    if (outcome.item) {
        arguments[1] = attributeOf(outcome.item, "name");
        const std::string_view person = answeringPerson(outcome.item);
        // The third argument depends on the outcome. An item kept by someone else is explained by
        // that person, and other items by the room they are listed in, which is the item's parent
        // element.
        arguments[2] = outcome.kind == ScanOutcome::Kind::NotInStocktake
            ? QString::fromUtf8(person.data(), qsizetype(person.size()))
            : roomText(StocktakeCheck::roomOf(outcome.item.parent()));
    }
    // When the keyboard layout was corrected, the message names the number as it was understood
    // and then adds the code as it was scanned, so that a person can see what was changed.
    const auto report = [&](const char* StocktakeTexts::*member, bool warning) {
        std::vector<MessagePart> parts = {{member, arguments}};
        if (outcome.repaired)
            parts.push_back({&StocktakeTexts::layoutRepaired, {code}});
        say(std::move(parts), warning);
    };
    // Set for the three outcomes that add a scan. The others leave the stocktake as it was, so for
    // them the list is not updated and no file is written.
    bool counted = false;
    switch (outcome.kind) {
    case ScanOutcome::Kind::Found:
        report(&StocktakeTexts::scannedFound, false);
        counted = true;
        break;
    case ScanOutcome::Kind::FoundInAnotherRoom:
        report(&StocktakeTexts::scannedInAnotherRoom, true);
        counted = true;
        break;
    case ScanOutcome::Kind::Surplus:
        report(&StocktakeTexts::scannedSurplus, true);
        counted = true;
        break;
    case ScanOutcome::Kind::Duplicate:
        report(&StocktakeTexts::scannedTwice, true);
        QApplication::beep();
        break;
    case ScanOutcome::Kind::NotInStocktake:
        report(&StocktakeTexts::scannedOtherPerson, true);
        break;
    case ScanOutcome::Kind::Finished:
        report(&StocktakeTexts::scanAfterFinish, true);
        QApplication::beep();
        break;
    case ScanOutcome::Kind::NoRoom:
        report(&StocktakeTexts::scanWithoutRoom, true);
        QApplication::beep();
        break;
    case ScanOutcome::Kind::Empty:
        break;
    }
    // The model takes in the change before the line is looked up, because a surplus line may have
    // had no row until now. An outcome that was not counted still selects its line when it has
    // one, which shows where the number stands.
    if (counted)
        updateView(outcome.line);
    if (outcome.line >= 0)
        selectLine(outcome.line);
    // Needed even after selectLine: if the same row stays current, no signal tells the buttons
    // that its state has changed.
    updateButtons();
    if (counted)
        keepChange(outcome.line);
}

void TForm6::codeTooLong()
{
    say({{&StocktakeTexts::scanTooLong, {QString::number(ScanField::kMaxCodeLength)}}}, true);
}

void TForm6::keepChange(int line)
{
    // The mark goes on the screen first and on the disk right after, before the next key is taken, so that the disk's
    // time is not added to the scanner's wait. Of the list, the line that changed is painted now, in one go with the
    // counts, and the rest when the event loop comes to it; the message line last: once it shows, so does the mark.
    QWidget* viewport = m_view->viewport();
    // Without a line, or with one that the filter hides, the rectangle stays invalid and the whole
    // visible list is painted instead.
    const int row = line >= 0 ? m_model->rowOf(line) : -1;
    const QRect rect = row >= 0 ? m_view->visualRect(m_model->index(row, 0)) : QRect();
    const QPoint listTop = viewport->mapTo(this, QPoint(0, 0));
    // The row's rectangle is relative to the viewport, and repaint on the window needs window
    // coordinates, hence the shift: with the viewport at y 230, a row at 40 is painted at 270. The
    // first column gives only the top and height, and the viewport gives the width.
    QRegion region(rect.isValid() ? QRect(listTop + QPoint(0, rect.top()), QSize(viewport->width(), rect.height()))
                                  : QRect(listTop, viewport->size()));
    for (QLabel* count : m_counts)
        region += QRect(count->mapTo(this, QPoint(0, 0)), count->size());
    // repaint draws before it returns, whereas update would merely queue the drawing until after
    // the file is written.
    repaint(region);
    m_messageLabel->repaint();
    try {
        m_check->commit();
    } catch (...) {
        // Taken back: the window shows what is kept.
        updateView();
        // Passed on so that the failure is reported and not hidden. The callers have keepChange as
        // their last step, so no later step is skipped.
        throw;
    }
}

void TForm6::checkedRoomChosen()
{
    if (!m_check)
        return;
    m_check->refreshIfChanged();
    const int index = m_roomCombo->currentIndex();
    if (index < 0 || index >= int(m_check->rooms().size()))
        return;
    // The room being checked is part of the stocktake, so the choice is kept on disk like a scan,
    // and a stocktake opened again goes on in the same room.
    m_check->setCheckedRoom(m_check->rooms()[index]);
    keepChange();
}

void TForm6::filterChosen()
{
    const int index = m_filterCombo->currentIndex();
    // Read before the filter changes, because the rows are different afterwards while the line
    // index stays. If the new filter hides the line, selectLine clears the selection.
    const int line = selectedLine();
    // Entry 0 means no filter, and the others are shifted by one: entry 4 gives kStates[3], the
    // surplus lines.
    m_model->setFilter(index <= 0 ? std::nullopt : std::optional<ItemState>(kStates[index - 1]));
    selectLine(line);
    updateButtons();
}

void TForm6::lineDoubleClicked(const QModelIndex& index)
{
    if (!m_check || !index.isValid())
        return;
    tickLine(m_model->lineAt(index.row()));
}

void TForm6::tickClicked()
{
    tickLine(selectedLine());
}

void TForm6::tickLine(int line)
{
    if (!m_check || line < 0)
        return;
    m_check->refreshIfChanged();
    if (line >= int(m_check->lines().size()))
        return;
    const StocktakeLine& chosen = m_check->lines()[line];
    // The number and the name are copied before the tick for the message after it. A line without
    // an item has neither.
    const QString number = chosen.item ? attributeOf(chosen.item, "number") : QString();
    const QString name = chosen.item ? attributeOf(chosen.item, "name") : QString();
    // tick itself decides whether the line may be marked. The button is disabled for unsuitable
    // lines, but a double click reaches this code on any line and gets the message.
    if (!m_check->tick(line, timeNow())) {
        say({{&StocktakeTexts::cannotTick, {}}}, true);
        return;
    }
    say({{&StocktakeTexts::ticked, {number, name}}});
    updateView(line);
    selectLine(line);
    updateButtons();
    keepChange(line);
}

void TForm6::undoScanClicked()
{
    if (!m_check || m_check->stocktake().isFinished())
        return;
    if (m_check->stocktake().scans.empty()) {
        say({{&StocktakeTexts::nothingToUndo, {}}}, true);
        return;
    }
    // Taken before the undo, which removes this scan; the message still needs its number.
    const QString number = qs(m_check->stocktake().scans.back().number);
    m_check->undoLastScan();
    say({{&StocktakeTexts::scanUndone, {number}}});
    updateView();
    // The list goes on from the scan that is now the last.
    if (!m_check->stocktake().scans.empty())
        selectLine(lineOfScan(m_check->stocktake().scans.back().number));
    updateButtons();
    keepChange();
}

void TForm6::moveHereClicked()
{
    if (!m_check)
        return;
    // The refresh comes before the selection is read, since a stale check makes selectedLine
    // return -1 and a valid choice would be refused.
    m_check->refreshIfChanged();
    const int line = selectedLine();
    const StocktakeLine* chosen = line >= 0 ? &m_check->lines()[line] : nullptr;
    if (!chosen || chosen->state != ItemState::FoundInAnotherRoom || !chosen->item) {
        say({{&StocktakeTexts::selectOtherRoomLine, {}}}, true);
        return;
    }
    // A copy of the room as the scan recorded it. Its number and name can be shown even when the
    // room itself has gone from the database and foundRoom finds nothing.
    const StocktakeRoom target = m_check->scanOf(*chosen)->room;
    const Element room = m_check->foundRoom(*chosen);
    if (!room) {
        say({{&StocktakeTexts::roomGone, {roomText(target)}}}, true);
        return;
    }
    const QString number = attributeOf(chosen->item, "number");
    // Kept in a local variable because chosen points into the lines, which a refresh during or
    // after the move rebuilds. Nothing may be read through chosen from here on.
    const Element item = chosen->item;
    // The elements are stale once the move is done; what the message needs is taken before.
    m_actions.moveItem(item, room);
    // The move may already have led to databaseChanged and a refresh; then the check is up to date
    // and the work is not done twice.
    if (m_check->isStale())
        refreshFromDatabase();
    say({{&StocktakeTexts::moved, {number, roomText(target)}}});
    selectLine(lineOfScan(number.toStdString()));
    updateButtons();
}

void TForm6::addHereClicked()
{
    if (!m_check)
        return;
    m_check->refreshIfChanged();
    const int line = selectedLine();
    const StocktakeLine* chosen = line >= 0 ? &m_check->lines()[line] : nullptr;
    if (!chosen || chosen->state != ItemState::Surplus) {
        say({{&StocktakeTexts::selectSurplusLine, {}}}, true);
        return;
    }
    // A full copy and not a pointer: it is used after the dialog, when the lines and scans may
    // have been rebuilt.
    const StocktakeScan scan = *m_check->scanOf(*chosen);
    if (!m_check->foundRoom(*chosen)) {
        say({{&StocktakeTexts::roomGone, {roomText(scan.room)}}}, true);
        return;
    }
    NewItemValues values;
    values.number = scan.number;
    const Stocktake& stocktake = m_check->stocktake();
    // The dialog starts with a likely person: the one being checked in a stocktake by person, and
    // otherwise the one named by the room where the item was found.
    values.person = stocktake.scope.kind == StocktakeScope::Kind::Person
        ? stocktake.scope.person
        : std::string(m_check->foundRoom(*chosen).attribute("person").value());
    const std::optional<NewItemValues> chosenValues = askNewItem(this, m_language, roomText(scan.room), values);
    if (!chosenValues)
        return;
    // The dialog ran an event loop: the database may have changed meanwhile.
    m_check->refreshIfChanged();
    // The room is looked up again from the copied scan, because an element fetched before the
    // dialog may be stale by now, and the room may have been removed.
    const Element room = m_check->resolveRoom(scan.room);
    if (!room) {
        say({{&StocktakeTexts::roomGone, {roomText(scan.room)}}}, true);
        return;
    }
    m_actions.addItem(room, *chosenValues);
    if (m_check->isStale())
        refreshFromDatabase();
    const QString number = qs(scan.number);
    say({{&StocktakeTexts::added, {number, roomText(scan.room)}}});
    selectLine(lineOfScan(scan.number));
    updateButtons();
}

void TForm6::finishClicked()
{
    if (!m_check || m_check->stocktake().isFinished())
        return;
    m_check->refreshIfChanged();
    // Counted after the refresh, so the number in the question matches the present database and
    // the lines about to be marked missing.
    const QString question = text(&StocktakeTexts::finishQuestion).arg(m_check->count(ItemState::NotScanned));
    // Finishing cannot be taken back: Enter, or a scanner's trailing Enter, answers No.
    if (MessageBox::show(this, BoxIcon::Confirmation, BoxButtons::YesNo, question, m_language, ResultNo) != ResultYes)
        return;
    m_check->finish(timeNow());
    say({{&StocktakeTexts::finished, {}}});
    // No single line is named, because finishing can change many at once: those not scanned become
    // missing.
    updateView();
    keepChange();
}

void TForm6::printSheet(StocktakeSheet sheet)
{
    if (!m_check)
        return;
    const StocktakeReport report = stocktakeReport(*m_check, m_language, databaseName());
    previewStocktakeSheet(this, report, sheet, m_language);
}

void TForm6::saveSheetPdf(StocktakeSheet sheet)
{
    if (!m_check)
        return;
    // The dialog is made once and used again for both sheets.
    if (!m_pdfDialog) {
        m_pdfDialog = std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("StocktakePdfDialog"),
                                                   text(&StocktakeTexts::pdfDialogTitle));
        m_pdfDialog->setFilter(QStringLiteral("PDF|*.pdf"), QStringLiteral("pdf"));
    }
    const QFileInfo database(m_databasePath);
    // Only the last suffix is dropped: for the database "school.2.xml" the inventory list is
    // suggested as "school.2-opis.pdf".
    const QString suggested = database.completeBaseName() + QLatin1Char('-')
        + (sheet == StocktakeSheet::InventoryList ? QStringLiteral("opis") : QStringLiteral("vedomost"))
        + QStringLiteral(".pdf");
    // Set before each use, since the two sheets share the dialog and need different names.
    m_pdfDialog->setFileName(database.dir().filePath(suggested));
    if (!m_pdfDialog->execute(this))
        return;
    const StocktakeReport report = stocktakeReport(*m_check, m_language, databaseName());
    ProgressWindow window(this, text(&StocktakeTexts::printProgress), text(&StocktakeTexts::progressCancel));
    // A false result ends here without a message, so a file is reported as saved only when it was
    // written to the end.
    if (!writeStocktakeSheetPdf(localPath(m_pdfDialog->fileName()), report, sheet, m_language, window.progress()))
        return;
    say({{&StocktakeTexts::pdfSaved, {m_pdfDialog->fileName()}}});
}

void TForm6::exportCsv()
{
    if (!m_check)
        return;
    if (!m_csvDialog) {
        m_csvDialog = std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("StocktakeCsvDialog"),
                                                   text(&StocktakeTexts::csvDialogTitle));
        m_csvDialog->setFilter(QStringLiteral("CSV|*.csv"), QStringLiteral("csv"));
        const QFileInfo database(m_databasePath);
        m_csvDialog->setFileName(
            database.dir().filePath(database.completeBaseName() + QStringLiteral("-stocktake.csv")));
    }
    if (!m_csvDialog->execute(this))
        return;
    const StocktakeReport report = stocktakeReport(*m_check, m_language, databaseName());
    // Returns no result to test, so a failure has to come as an exception, which leaves before the
    // message below claims success.
    exportStocktakeCsv(localPath(m_csvDialog->fileName()), report, m_language);
    say({{&StocktakeTexts::csvSaved, {m_csvDialog->fileName()}}});
}

} // namespace vorsel
