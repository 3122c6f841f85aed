/*
 * Builds the main window and keeps it in step with the session, the options and the language. The
 * constructor makes the widgets first and subscribes to signals afterwards, since the handlers use
 * those widgets directly. What the person does goes through connectEvents to the handlers; what
 * changes underneath comes back through followSession, followOptions and applyLanguage. When the
 * tree is replaced, takeSelection records what was selected and typed, and restoreSelection finds
 * it again by content, because a list row is only a position. Rows count from 0, rooms and items
 * in the tree from 1.
 */
#include "main_window/tform1.h"

#include "document/element_position.h"

#include "language/captions.h"
#include "language/step_texts.h"
#include "language/texts.h"
#include "main_window/hatched_stripe.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "platform/file_dialog.h"
#include "platform/list_box.h"
#include "platform/named_controls.h"
#include "platform/window_look.h"
#include "settings/recent_files.h"
#include "settings/tform5.h"
#include "sorting/ordering.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace vorsel {

namespace {

// The designed client size in pixels. The constructor takes the status bar's height off the 452
// before passing it to letWindowGrow: with a bar 22 high, 430 is left for the central area.
constexpr int kClientWidth = 705;
constexpr int kClientHeight = 452;

// The position of an entry is its meaning: the chooser's index picks the attribute in the order
// table of the room commands and in kAllAttributes for a merge. Moving or adding an entry here
// calls for the same change there, and for a new limit where the index is checked against 4.
const char* const kOrderEntries[] = {"по номеру", "по названию", "по описанию", "по ответственному"};

QComboBox* makeOrderChooser(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* chooser = new QComboBox(parent);
    chooser->setObjectName(QString::fromLatin1(name));
    chooser->setGeometry(geometry);
    chooser->setEditable(false);
    for (const char* entry : kOrderEntries)
        chooser->addItem(QString::fromUtf8(entry));
    // Starts on ordering by number. connectEvents listens to activated, which Qt emits for a
    // choice made by the person, so setting the index in code does not order anything.
    chooser->setCurrentIndex(0);
    return chooser;
}

QMenu* makeMenu(QWidget* parent, const char* name, const char* caption)
{
    auto* menu = new QMenu(QString::fromUtf8(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    // A menu appears in its parent through its menuAction, which is an object of its own, so the
    // name is given to both.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* makeAction(QMenu* menu, const char* name, const char* caption)
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The mark given here is only the starting one; followOptions and applyLanguage set it later from
// the stored state.
QAction* makeOption(QMenu* menu, const char* name, const char* caption, bool checked)
{
    QAction* action = makeAction(menu, name, caption);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

// The session, options and texts are shared with the caller and not owned here, so they must
// outlive the window. The dialogs are created with Russian titles like the rest of the controls;
// applyLanguage replaces the titles by object name, so those names have to stay as they are.
TForm1::TForm1(Session& session, Options& options, Texts& texts)
    : QMainWindow(nullptr)
    , m_session(session)
    , m_options(options)
    , m_texts(texts)
    , OpenDialog1(std::make_unique<FileDialog>(FileDialog::Kind::Open, QStringLiteral("OpenDialog1"),
                                               QString::fromUtf8("Открытие базы данных xml")))
    , SaveDialog1(std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("SaveDialog1"),
                                               QString::fromUtf8("Создание новой базы данных xml")))
    , SaveDialog2(std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("SaveDialog2"),
                                               QString::fromUtf8("Сохранение базы данных xml")))
    , SaveDialog3(std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("SaveDialog3"),
                                               QString::fromUtf8("Сохранение в PDF")))
    , SaveDialog4(std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("SaveDialog4"),
                                               QString::fromUtf8("Экспорт в CSV")))
    , OpenDialog2(std::make_unique<FileDialog>(FileDialog::Kind::Open, QStringLiteral("OpenDialog2"),
                                               QString::fromUtf8("Импорт из CSV")))
    , SaveDialog5(std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("SaveDialog5"),
                                               QString::fromUtf8("Экспорт в Excel (XLSX)")))
    , OpenDialog3(std::make_unique<FileDialog>(FileDialog::Kind::Open, QStringLiteral("OpenDialog3"),
                                               QString::fromUtf8("Импорт из Excel (XLSX)")))
    , SaveDialog6(std::make_unique<FileDialog>(FileDialog::Kind::Save, QStringLiteral("SaveDialog6"),
                                               QString::fromUtf8("Этикетки в PDF")))
{
    SaveDialog3->setFilter(QStringLiteral("PDF|*.pdf"), QStringLiteral("pdf"));
    SaveDialog4->setFilter(QStringLiteral("CSV|*.csv"), QStringLiteral("csv"));
    OpenDialog2->setFilter(QStringLiteral("CSV|*.csv"), QStringLiteral("csv"));
    SaveDialog5->setFilter(QStringLiteral("Excel|*.xlsx"), QStringLiteral("xlsx"));
    OpenDialog3->setFilter(QStringLiteral("Excel|*.xlsx"), QStringLiteral("xlsx"));
    SaveDialog6->setFilter(QStringLiteral("PDF|*.pdf"), QStringLiteral("pdf"));
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8("Программа для работы с базой данных инвентаря by Torvin"));

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    // These three fill in the pointers to controls, actions and panels. They must come before
    // letWindowGrow, which measures the status bar, and before the connections below, whose
    // handlers use the pointers unchecked.
    createControls();
    createMenu();
    createStatusBar();
    // The client area below the menu bar, status bar included, has its designed size at first and at the least.
    letWindowGrow(QSize(kClientWidth, kClientHeight - statusBar()->sizeHint().height()));
    connectEvents();
    followSession();
    followOptions();
    connect(&m_texts, &Texts::languageChanged, this, [this] { applyLanguage(); });
    // The controls were just created with Russian captions, so only another language has to be
    // applied at once.
    if (m_texts.language() != UiLanguage::Russian)
        applyLanguage();
    applyAccessibleNames(this, m_texts.language());

    showOpenFile();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The interval is in milliseconds: Timer1Timer runs about once a second while the event loop
    // is running.
    Timer1->setInterval(1000);
    connectHandler(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

// Destroying a unique_ptr to FileDialog needs the complete type, which this source file includes.
TForm1::~TForm1() = default;

// To be called once, after the other windows exist: each call adds its connections again, and a
// second one would make every reaction run twice. The windows are stored first because
// followSessionForStocktake reads the stocktake window from m_windows and does nothing if it is
// null.
void TForm1::setOtherWindows(const OtherWindows& windows)
{
    m_windows = windows;
    followSessionForStocktake();
    // The options the welcome window applies report nothing: their states stand in panels 1 and 2.
    connect(m_windows.welcome, &TForm5::choicesApplied, this, [this] { setStatusText(0, QString()); });
}

// Places the controls by fixed coordinates. The items half repeats the rooms half 353 pixels
// further right: the list at 16 has its counterpart at 369, the fields at 128 theirs at 481, and
// the last column ends at 689, which leaves the same margin of 16 in a width of 705. The stripe
// fills 347 to 357, between the halves. A control moved on one side needs the same move on the
// other to keep them alike.
void TForm1::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    QFont headingFont = client->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.1);

    // Rooms on the left
    Label1 = makeLabel(client, "Label1", "Список &кабинетов:", QRect(16, 10, 170, 20));
    Label1->setFont(headingFont);
    ComboBox1 = makeOrderChooser(client, "ComboBox1", QRect(186, 8, 150, 24));
    ListBox1 = makeListBox(client, "ListBox1", QRect(16, 38, 320, 200));
    Label3 = makeLabel(client, "Label3", "Но&мер:", QRect(16, 250, 110, 22));
    Label4 = makeLabel(client, "Label4", "На&звание:", QRect(16, 278, 110, 22));
    Label5 = makeLabel(client, "Label5", "Опис&ание:", QRect(16, 306, 110, 22));
    Label6 = makeLabel(client, "Label6", "Ответственны&й:", QRect(16, 334, 110, 22));
    Edit1 = makeEdit(client, "Edit1", QRect(128, 250, 208, 22));
    Edit2 = makeEdit(client, "Edit2", QRect(128, 278, 208, 22));
    Edit3 = makeEdit(client, "Edit3", QRect(128, 306, 208, 22));
    Edit4 = makeEdit(client, "Edit4", QRect(128, 334, 208, 22));
    Button3 = makeButton(client, "Button3", "&Добавить", QRect(16, 370, 100, 32));
    Button1 = makeButton(client, "Button1", "П&рименить", QRect(126, 370, 100, 32));
    Button4 = makeButton(client, "Button4", "Уда&лить", QRect(236, 370, 100, 32));

    Shape1 = new HatchedStripe(client);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(347, 0, 10, kClientHeight);

    // Items on the right
    Label7 = makeLabel(client, "Label7", "Список инвентар&я:", QRect(369, 10, 170, 20));
    Label7->setFont(headingFont);
    ComboBox2 = makeOrderChooser(client, "ComboBox2", QRect(539, 8, 150, 24));
    ListBox2 = makeListBox(client, "ListBox2", QRect(369, 38, 320, 200));
    Label2 = makeLabel(client, "Label2", "Ном&ер:", QRect(369, 250, 110, 22));
    Label8 = makeLabel(client, "Label8", "Наз&вание:", QRect(369, 278, 110, 22));
    Label9 = makeLabel(client, "Label9", "&Описание:", QRect(369, 306, 110, 22));
    Label10 = makeLabel(client, "Label10", "Ответственн&ый:", QRect(369, 334, 110, 22));
    Edit5 = makeEdit(client, "Edit5", QRect(481, 250, 208, 22));
    Edit6 = makeEdit(client, "Edit6", QRect(481, 278, 208, 22));
    Edit7 = makeEdit(client, "Edit7", QRect(481, 306, 208, 22));
    Edit8 = makeEdit(client, "Edit8", QRect(481, 334, 208, 22));
    Button5 = makeButton(client, "Button5", "Добавит&ь", QRect(369, 370, 100, 32));
    Button2 = makeButton(client, "Button2", "Примени&ть", QRect(479, 370, 100, 32));
    Button6 = makeButton(client, "Button6", "&Удалить", QRect(589, 370, 100, 32));

    // A field is named by its label, and a label's mnemonic takes the keyboard to its field. A list's heading stands
    // beside the list's order chooser, which a screen reader on Linux names only by the label it is labelled by.
    Label1->setBuddy(ComboBox1);
    Label7->setBuddy(ComboBox2);
    const std::pair<QLabel*, QLineEdit*> fields[] = {{Label3, Edit1}, {Label4, Edit2}, {Label5, Edit3},
                                                     {Label6, Edit4}, {Label2, Edit5}, {Label8, Edit6},
                                                     {Label9, Edit7}, {Label10, Edit8}};
    for (const auto& [label, edit] : fields)
        label->setBuddy(edit);
}

// makeAction appends to its menu at once, so the order of the calls is the order on screen.
// makeMenu only creates a menu; it shows where addMenu is called. That is why N46 is added between
// N3 and N4, and why each top menu is added to the bar after it has been filled.
void TForm1::createMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QStyle* style = this->style();

    N1 = makeMenu(bar, "N1", "&Базы данных");
    N2 = makeAction(N1, "N2", "&Создать");
    N3 = makeAction(N1, "N3", "&Открыть");
    N46 = makeMenu(N1, "N46", "Последние &файлы");
    N1->addMenu(N46);
    N4 = makeAction(N1, "N4", "&Переоткрыть");
    N10 = makeAction(N1, "N10", "Со&хранить");
    N16 = makeAction(N1, "N16", "Сохранить &как");
    N1->addSeparator();
    N32 = makeAction(N1, "N32", "Печ&ать…");
    N33 = makeAction(N1, "N33", "Сохранить &в PDF…");
    N41 = makeAction(N1, "N41", "Пе&чать этикеток…");
    N42 = makeAction(N1, "N42", "Этик&етки в PDF…");
    N1->addSeparator();
    N34 = makeAction(N1, "N34", "&Экспорт в CSV…");
    N35 = makeAction(N1, "N35", "&Импорт из CSV…");
    N39 = makeAction(N1, "N39", "Экспо&рт в Excel (XLSX)…");
    N40 = makeAction(N1, "N40", "И&мпорт из Excel (XLSX)…");
    N1->addSeparator();
    N17 = makeAction(N1, "N17", "&Закрыть");
    N2->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    N3->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    N4->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    N10->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    N16->setIcon(style->standardIcon(QStyle::SP_DriveFDIcon));
    N17->setIcon(style->standardIcon(QStyle::SP_DialogCloseButton));
    // The named sequences follow the platform's own habits for new, open and save; the ones
    // spelled out as keys are the same everywhere.
    N2->setShortcut(QKeySequence::New);
    N3->setShortcut(QKeySequence::Open);
    N10->setShortcut(QKeySequence::Save);
    N16->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    N32->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    N33->setIcon(style->standardIcon(QStyle::SP_FileDialogInfoView));
    N34->setIcon(style->standardIcon(QStyle::SP_ArrowRight));
    N35->setIcon(style->standardIcon(QStyle::SP_ArrowLeft));
    N39->setIcon(style->standardIcon(QStyle::SP_ArrowRight));
    N40->setIcon(style->standardIcon(QStyle::SP_ArrowLeft));
    N32->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    bar->addMenu(N1);

    N36 = makeMenu(bar, "N36", "&Правка");
    N37 = makeAction(N36, "N37", "&Отменить");
    N38 = makeAction(N36, "N38", "&Повторить");
    N37->setIcon(style->standardIcon(QStyle::SP_ArrowBack));
    N38->setIcon(style->standardIcon(QStyle::SP_ArrowForward));
    N37->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Both shortcuts trigger a redo. Qt treats the first of the list as the primary one and shows
    // it in the menu.
    N38->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Both start disabled; updateUndoItems sets them from the session's history whenever it
    // changes.
    N37->setEnabled(false);
    N38->setEnabled(false);
    bar->addMenu(N36);

    N5 = makeMenu(bar, "N5", "Поиск &инвентаря");
    N6 = makeAction(N5, "N6", "По &номеру");
    N7 = makeAction(N5, "N7", "По н&азванию");
    N15 = makeAction(N5, "N15", "По &описанию");
    N19 = makeAction(N5, "N19", "По о&тветственному");
    for (QAction* entry : {N6, N7, N15, N19})
        entry->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
    bar->addMenu(N5);

    N43 = makeMenu(bar, "N43", "Инвентариза&ция");
    N44 = makeAction(N43, "N44", "&Начать…");
    N45 = makeAction(N43, "N45", "&Продолжить…");
    bar->addMenu(N43);

    N8 = makeMenu(bar, "N8", "&Настройки");
    N21 = makeOption(N8, "N21", "&Показывать стартовое окно", true);
    N9 = makeOption(N8, "N9", "&Авто-сохранение", true);
    N20 = makeOption(N8, "N20", "&Резервное копирование", false);
    N22 = makeMenu(N8, "N22", "Список &кабинетов");
    N24 = makeOption(N22, "N24", "Показывать &номер", true);
    N25 = makeOption(N22, "N25", "Показывать н&азвание", true);
    N26 = makeOption(N22, "N26", "Показывать &описание", true);
    N27 = makeOption(N22, "N27", "Показывать о&тветственного", false);
    N8->addMenu(N22);
    N23 = makeMenu(N8, "N23", "Список &инвентаря");
    N28 = makeOption(N23, "N28", "Показывать &номер", true);
    N29 = makeOption(N23, "N29", "Показывать н&азвание", true);
    N30 = makeOption(N23, "N30", "Показывать &описание", true);
    N31 = makeOption(N23, "N31", "Показывать о&тветственного", false);
    N8->addMenu(N23);
    N11 = makeMenu(N8, "N11", "&Язык");
    N11->menuAction()->setIcon(style->standardIcon(QStyle::SP_ComputerIcon));
    // The two languages behave as a pair, but no action group holds them together: applyLanguage
    // sets both marks. A further language needs its own line there.
    N12 = makeOption(N11, "N12", "&Русский", true);
    English1 = makeOption(N11, "English1", "&English", false);
    N8->addMenu(N11);
    bar->addMenu(N8);

    N13 = makeMenu(bar, "N13", "&Справка");
    N14 = makeAction(N13, "N14", "&Вызов справки");
    N18 = makeAction(N13, "N18", "&О программе");
    N14->setIcon(style->standardIcon(QStyle::SP_DialogHelpButton));
    N18->setIcon(style->standardIcon(QStyle::SP_MessageBoxInformation));
    N14->setShortcut(QKeySequence(Qt::Key_F1));
    bar->addMenu(N13);
}

void TForm1::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // The designed widths add up to more than the window is wide. The panels stand side by side in one strip: the
    // save mode, backup state and clock keep their widths, and the message panel takes what is left, so that no
    // panel covers another. A long message shows whole on hover.
    auto* strip = new QWidget(bar);
    strip->setObjectName(QStringLiteral("StatusPanels"));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // A width of 0 marks the panel that stretches. The fixed ones take 106 + 200 + 70 = 376 pixels
    // and the three gaps 6 more, so a strip 700 wide leaves 318 for the message.
    const int widths[] = {0, 106, 200, 70};
    const Qt::Alignment alignments[]
        = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter};
    // The starting texts agree with the marks createMenu sets: auto-save ticked, backup copies
    // not.
    const char* const initial[] = {"", "Авто-сохранение", "Резервное копирование отключено", ""};
    // A slightly smaller type lets the longest state texts fit their panels.
    QFont panelFont = bar->font();
    panelFont.setPointSizeF(panelFont.pointSizeF() * 0.85);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(QString::fromUtf8(initial[i]), strip);
        panel->setFont(panelFont);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setAlignment(alignments[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The message panel ignores its own size hint, so a long text cannot push the strip, and
        // with it the window, wider. Its stretch of 1 against 0 gives it all the spare width.
        if (widths[i] > 0)
            panel->setFixedWidth(widths[i]);
        else
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(panel, widths[i] > 0 ? 0 : 1);
        StatusPanels[i] = panel;
    }
    bar->addWidget(strip, 1);
}

void TForm1::connectEvents()
{
    // A checkable menu item ticks itself before the handler runs; the option toggles flip their mark themselves,
    // exactly once per call whoever calls them, and the language switches tick theirs, so the automatic tick is
    // undone first.
    auto connectToggle = [this](QAction* item, void (TForm1::*handler)()) {
        // Traced for a ticked N9: the click unticks it, the next line ticks it again, and the
        // handler makes the one flip that counts. setChecked emits toggled but not triggered, so
        // this lambda does not set itself off. An option connected without connectToggle would be
        // flipped twice and seem not to react.
        connectHandler(item, &QAction::triggered, this, [this, item, handler] {
            item->setChecked(!item->isChecked());
            (this->*handler)();
        });
    };

    connectHandler(N2, &QAction::triggered, this, [this] { N2Click(); });
    connectHandler(N3, &QAction::triggered, this, [this] { N3Click(); });
    connectHandler(N4, &QAction::triggered, this, [this] { N4Click(); });
    connectHandler(N10, &QAction::triggered, this, [this] { N10Click(); });
    connectHandler(N16, &QAction::triggered, this, [this] { N16Click(); });
    connectHandler(N17, &QAction::triggered, this, [this] { N17Click(); });
    connectHandler(N32, &QAction::triggered, this, [this] { N32Click(); });
    connectHandler(N33, &QAction::triggered, this, [this] { N33Click(); });
    connectHandler(N34, &QAction::triggered, this, [this] { N34Click(); });
    connectHandler(N35, &QAction::triggered, this, [this] { N35Click(); });
    connectHandler(N39, &QAction::triggered, this, [this] { N39Click(); });
    connectHandler(N40, &QAction::triggered, this, [this] { N40Click(); });
    connectHandler(N41, &QAction::triggered, this, [this] { N41Click(); });
    connectHandler(N42, &QAction::triggered, this, [this] { N42Click(); });
    connectHandler(N14, &QAction::triggered, this, [this] { N14Click(); });
    connectHandler(N18, &QAction::triggered, this, [this] { N18Click(); });
    connectHandler(N37, &QAction::triggered, this, [this] { N37Click(); });
    connectHandler(N38, &QAction::triggered, this, [this] { N38Click(); });
    connectHandler(N44, &QAction::triggered, this, [this] { N44Click(); });
    connect(N46, &QMenu::aboutToShow, this, [this] { runHandler([this] { fillRecentFiles(); }); });
    connectHandler(N45, &QAction::triggered, this, [this] { N45Click(); });
    connectHandler(N6, &QAction::triggered, this, [this] { N6Click(); });
    connectHandler(N7, &QAction::triggered, this, [this] { N7Click(); });
    connectHandler(N15, &QAction::triggered, this, [this] { N15Click(); });
    connectHandler(N19, &QAction::triggered, this, [this] { N19Click(); });

    connectToggle(N9, &TForm1::N9Click);
    connectToggle(N20, &TForm1::N20Click);
    connectToggle(N21, &TForm1::N21Click);
    connectToggle(N24, &TForm1::N24Click);
    connectToggle(N25, &TForm1::N25Click);
    connectToggle(N26, &TForm1::N26Click);
    connectToggle(N27, &TForm1::N27Click);
    connectToggle(N28, &TForm1::N28Click);
    connectToggle(N29, &TForm1::N29Click);
    connectToggle(N30, &TForm1::N30Click);
    connectToggle(N31, &TForm1::N31Click);
    connectToggle(N12, &TForm1::N12Click);
    connectToggle(English1, &TForm1::English1Click);

    connectHandler(ListBox1, &ListBox::userClicked, this, [this] { ListBox1Click(); });
    connectHandler(ListBox2, &ListBox::userClicked, this, [this] { ListBox2Click(); });
    connectHandler(ListBox1, &ListBox::userDoubleClicked, this, [this] { ListBox1DblClick(); });
    connectHandler(ListBox2, &ListBox::userDoubleClicked, this, [this] { ListBox2DblClick(); });
    // An ordering the person chooses is a step of its own; the orderings that end other commands belong to theirs.
    connectHandler(ComboBox1, &QComboBox::activated, this, [this] {
        // The step has to be a named local: it lasts to the end of the lambda and so encloses the
        // ordering and its save. A temporary would be gone before ComboBox1Change ran.
        const Session::Step step(m_session, {StepLabel::Kind::OrderRooms, {}});
        ComboBox1Change();
    });
    connectHandler(ComboBox2, &QComboBox::activated, this, [this] {
        const Session::Step step(m_session, {StepLabel::Kind::OrderItems, valuesOf(selectedRoom())[0]});
        ComboBox2Change();
    });

    connectHandler(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectHandler(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connectHandler(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connectHandler(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
}

// Ties the window to the session's signals. A replaced tree is handled in two halves joined by
// m_selectionBeforeChange, and restoreSelection may leave a remark in m_typedTextNotice. The
// reloaded and changesTakenIn listeners add that remark to their message, so it is seen only if
// they are called after treeReplaced.
void TForm1::followSession()
{
    // Undo, redo and reloads change the tree behind the lists: what is selected is taken before and found again
    // after, by what it is.
    m_session.aboutToReplaceTree.connect([this] {
        // Taken while the rows, the fields and the old tree still agree; after the replacement the
        // rows could point to other elements.
        m_selectionBeforeChange = takeSelection();
        m_typedTextNotice.clear();
    });
    m_session.treeReplaced.connect([this](bool sameTree) {
        // If no selection was recorded beforehand, an empty one is restored. The record is dropped
        // before the restoring starts, so that a later replacement cannot pick up an old one.
        const Selection selection = m_selectionBeforeChange.value_or(Selection());
        m_selectionBeforeChange.reset();
        restoreSelection(selection, sameTree);
    });
    // Text kept in the fields for an element the other copy changed is told in the same line, not in a box.
    const auto withTypedTextNotice = [this](Message message) {
        // Joins the message and the remark as "message. remark", and clears the remark so that it
        // is told only once.
        QString said = text(message);
        if (!m_typedTextNotice.isEmpty())
            said += QStringLiteral(". ") + m_typedTextNotice;
        m_typedTextNotice.clear();
        return said;
    };
    m_session.reloaded.connect([this, withTypedTextNotice] {
        setStatusText(0, withTypedTextNotice(&MessageTexts::fileReloaded));
    });
    // Said after the command whose save merged or kept a copy has said its own.
    m_session.changesTakenIn.connect([this, withTypedTextNotice] {
        // The text is put together now, since the remark may be cleared by the time it is shown.
        // The zero timer runs once control is back in the event loop, and with this window as its
        // context it is dropped if the window goes first.
        const QString said = withTypedTextNotice(&MessageTexts::changesTakenIn);
        QTimer::singleShot(0, this, [this, said] { setStatusText(0, said); });
    });
    m_session.versionKept.connect([this](const std::string& copy, bool other) {
        const QString shown = text(other ? &MessageTexts::otherVersionKept : &MessageTexts::thisVersionKept)
                                  .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(copy))));
        QTimer::singleShot(0, this, [this, shown] { setStatusText(0, shown); });
    });
    // Puts a merged tree into the order the choosers show at the time of the merge, not at the
    // time of this call. It works on the tree it is given; ComboBox1Change would not do, as it
    // orders the open database, saves and clears the fields.
    m_session.setMergeOrdering([this](InventoryDatabase& merged) {
        const auto keyOf = [](const QComboBox* chooser) {
            const int index = chooser->currentIndex();
            // With nothing chosen the index is -1, and the first attribute is used.
            return kAllAttributes[index >= 0 && index < 4 ? index : 0];
        };
        orderRooms(merged, keyOf(ComboBox1));
        for (int k = 1; k <= merged.roomCount(); ++k)
            orderItems(merged, k, keyOf(ComboBox2));
    });
    m_session.historyChanged.connect([this] { updateUndoItems(); });
    // The open database is named in the window, and goes to the head of the recently opened ones.
    m_session.opened.connect([this] {
        showOpenFile();
        rememberRecentFile(CurrentFileName());
    });
    m_session.closed.connect([this] { showOpenFile(); });
    m_session.itemsChangedElsewhere.connect([this](bool saved) {
        if (saved)
            ListBox1Click();
        else
            showItemsWithoutSaving();
    });
}

// One listener serves an option however it was changed, from the menu or from the welcome window.
// It brings the mark, the state panels and the lists in line but leaves panel 0 alone, so that the
// caller decides whether anything is reported.
void TForm1::followOptions()
{
    connect(&m_options, &Options::changed, this, [this](Options::Flag flag, bool value) {
        switch (flag) {
        case Options::Flag::AutoSave:
            // Setting the mark does not emit triggered, so this does not lead back to the menu
            // handler and a second toggle.
            N9->setChecked(value);
            m_session.setAutoSave(value);
            setStatusText(1, text(value ? &MessageTexts::saveModeAutomatic : &MessageTexts::saveModeManual));
            break;
        case Options::Flag::BackupCopies:
            N20->setChecked(value);
            setStatusText(2, text(value ? &MessageTexts::backupTurnedOn : &MessageTexts::backupTurnedOff));
            break;
        case Options::Flag::StartWindow:
            N21->setChecked(value);
            break;
        default: {
            // The array must follow the order of the flags from RoomNumber on, because the index
            // is the distance from that flag: RoomNumber gives 0 and so N24. A new flag that does
            // not belong to the list lines needs its own case above, or the index would miss the
            // array or hit the wrong item.
            QAction* const items[] = {N24, N25, N26, N27, N28, N29, N30, N31};
            items[static_cast<int>(flag) - static_cast<int>(Options::Flag::RoomNumber)]->setChecked(value);
            // A list shows its lines by the flags: it is rebuilt at once, from the tree as it stands.
            if (Options::isRoomFlag(flag) && databaseOpen())
                RefillRoomList();
            if (Options::isItemFlag(flag) && databaseOpen() && ListBox1->itemIndex() >= 0)
                RefillItemList();
            break;
        }
        }
    });
    // The signal tells only of changes, so the value the option has at the start is handed to the
    // session here.
    m_session.setAutoSave(m_options.value(Options::Flag::AutoSave));
}

// Rewrites what depends on the language: the marks, the state panels, the captions, the dialog
// titles. The state texts are chosen again from the options and not translated from what the
// panels show. It runs at every languageChanged, and from the constructor when the language is not
// Russian.
void TForm1::applyLanguage()
{
    const UiLanguage language = m_texts.language();
    N12->setChecked(language == UiLanguage::Russian);
    English1->setChecked(language == UiLanguage::English);
    setStatusText(1, text(m_options.value(Options::Flag::AutoSave) ? &MessageTexts::saveModeAutomatic
                                                                   : &MessageTexts::saveModeManual));
    setStatusText(2, text(m_options.value(Options::Flag::BackupCopies) ? &MessageTexts::backupStateOn
                                                                       : &MessageTexts::backupStateOff));
    applyCaptions(this, language);
    // The file dialogs are created without this window as their parent, so each gets its title
    // here, looked up by its object name. A new dialog has to be added to this list.
    for (FileDialog* dialog :
         {OpenDialog1.get(), SaveDialog1.get(), SaveDialog2.get(), SaveDialog3.get(), SaveDialog4.get(),
          OpenDialog2.get(), SaveDialog5.get(), OpenDialog3.get(), SaveDialog6.get()})
        dialog->setTitle(captionText("Form1", dialog->objectName().toLatin1().constData(), language));
    // The undo items name a step and the window names the open file, so both are worded anew after
    // the general captions are in place.
    updateUndoItems();
    showOpenFile();
    setStatusText(0, text(&MessageTexts::languageSwitched));
}

// The session keeps the path as the bytes the file system uses. decodeName reads them in that
// encoding, whereas fromStdString would take them for UTF-8.
QString TForm1::CurrentFileName() const
{
    return QFile::decodeName(QByteArray::fromStdString(m_session.filePath()));
}

bool TForm1::databaseOpen() const
{
    return m_session.isOpen();
}

InventoryDatabase& TForm1::database()
{
    return m_session.database();
}

QString TForm1::text(Message message) const
{
    return m_texts.text(message);
}

UiLanguage TForm1::language() const
{
    return m_texts.language();
}

void TForm1::showWarning(Message message)
{
    MessageBox::warning(this, text(message), language());
}

int TForm1::ask(BoxIcon icon, BoxButtons buttons, Message message)
{
    // Zero stands in DialogAnswer while the box is open, so that an earlier answer is not taken
    // for this one.
    DialogAnswer = 0;
    DialogAnswer = MessageBox::show(this, icon, buttons, text(message), language());
    return DialogAnswer;
}

// Panel 0 is for messages, 1 for the save mode, 2 for the backup state and 3 for the clock; other
// numbers are not valid. createStatusBar must have run.
void TForm1::setStatusText(int panel, const QString& text)
{
    StatusPanels.at(panel)->setText(text);
    // A long message may not fit its panel; the whole text is one hover away.
    StatusPanels.at(panel)->setToolTip(text);
}

void TForm1::updateUndoItems()
{
    // Without a label the plain caption is used; with one, the description of the step takes the
    // place of the marker in the named caption.
    const auto caption = [this](Message plain, Message named, const std::optional<StepLabel>& label) {
        // A room or an item number may hold an ampersand, which is to show as typed.
        return label ? text(named).arg(escapeMnemonics(stepDescription(*label, m_texts))) : text(plain);
    };
    N37->setText(caption(&MessageTexts::undoCaption, &MessageTexts::undoStep, m_session.undoLabel()));
    N38->setText(caption(&MessageTexts::redoCaption, &MessageTexts::redoStep, m_session.redoLabel()));
    N37->setEnabled(m_session.canUndo());
    N38->setEnabled(m_session.canRedo());
}

Element TForm1::selectedRoom() const
{
    // Row 0 gives k = 1 and so the element "room1". No selection is row -1, gives 0 and ends in an
    // empty element, which callers have to test for. The lookup goes through a const tree, so it
    // cannot add a room.
    const int k = ListBox1->itemIndex() + 1;
    if (k < 1 || !m_session.database().isLoaded())
        return Element();
    const InventoryDatabase& tree = m_session.database();
    return tree.findChild(tree.root(), "room" + std::to_string(k));
}

Element TForm1::selectedItem() const
{
    const Element room = selectedRoom();
    // The same counting inside the selected room: row 2 there is "object3". Without a room the
    // result is empty, even if a row is still marked in the item list.
    const int j = ListBox2->itemIndex() + 1;
    if (!room || j < 1)
        return Element();
    return m_session.database().findChild(room, "object" + std::to_string(j));
}

// Records the room both as an element and by its values: the element serves when the tree stays
// the same, the values when a new tree takes its place and the old element no longer belongs to
// it. The texts of the fields are recorded as well, so that restoreSelection can tell typed text
// from text that was merely shown.
TForm1::Selection TForm1::takeSelection()
{
    Selection selection;
    selection.roomElement = selectedRoom();
    selection.room = static_cast<bool>(selection.roomElement);
    selection.roomValues = valuesOf(selection.roomElement);
    const Element item = selectedItem();
    selection.item = static_cast<bool>(item);
    selection.itemValues = valuesOf(item);
    selection.roomFields = roomFields();
    selection.itemFields = itemFields();
    return selection;
}

// Works in three stages: find the element that was selected, decide whether the fields hold
// unapplied text, then refill the lists and set rows and fields to match. The searches and the
// typed tests use only the tree and the recorded selection, so refilling a list cannot upset them.
void TForm1::restoreSelection(const Selection& selection, bool sameTree)
{
    InventoryDatabase& tree = database();
    // The room of the selected item wherever it stands now; else the room itself, if it is still in the tree (an
    // element of the same tree) or one with the same values (a new tree).
    Element room;
    Element item;
    if (selection.item) {
        for (Element candidate : tree.existingPositionalChildren(tree.root(), "room")) {
            for (Element each : tree.existingPositionalChildren(candidate, "object")) {
                // The item is recognised by its number in whichever room it now stands, so an
                // undone or redone move takes the room selection along with it.
                if (each && InventoryDatabase::attribute(each, Attribute::Number) == selection.itemValues[0]) {
                    room = candidate;
                    item = each;
                    break;
                }
            }
            // The break above leaves only the inner loop; this one ends the search through the
            // rooms.
            if (item)
                break;
        }
    }
    if (!room && selection.room) {
        if (sameTree) {
            // An undo may have taken the room out of the tree while the recorded element still
            // exists, so its parent is checked and not just the element.
            if (selection.roomElement && selection.roomElement.parent() == tree.root())
                room = selection.roomElement;
        } else {
            // In a new tree the room is the one with the same values, else the only one with its number, whose
            // other values changed.
            Element sameNumber;
            // Counts the rooms that share the number. If two rooms numbered 12 both differ in
            // other values, the first is remembered and the count ends at 2, so neither is chosen:
            // no selection is better than a guess. A room equal in all values ends the search at
            // once and wins.
            int withNumber = 0;
            for (Element candidate : tree.existingPositionalChildren(tree.root(), "room")) {
                if (!candidate)
                    continue;
                const FieldValues values = valuesOf(candidate);
                if (values == selection.roomValues) {
                    room = candidate;
                    break;
                }
                if (values[0] == selection.roomValues[0] && withNumber++ == 0)
                    sameNumber = candidate;
            }
            if (!room && withNumber == 1)
                room = sameNumber;
        }
    }

    // Text typed into the fields and not applied stays there whatever happened to its element: the person applies
    // or drops it. Fields that held just what their element showed follow the element.
    const FieldValues none{};
    // With a room recorded as 12, "Lab" and fields reading 12, "Lab 2", the text counts as typed.
    // With no room selected the comparison is with blank values, so any text in the fields counts.
    const bool roomTyped = selection.roomFields != (selection.room ? selection.roomValues : none);
    const bool itemTyped = selection.itemFields != (selection.item ? selection.itemValues : none);
    // Keeps the first remark only, as there is one line to show it in. The room is dealt with
    // before the item, so its remark wins when both have one.
    const auto notice = [this](Message message, const std::string& number) {
        if (m_typedTextNotice.isEmpty())
            m_typedTextNotice = text(message).arg(QString::fromStdString(number));
    };

    // The rows must stand for the new tree before one of them is selected by position.
    RefillRoomList();
    if (!room) {
        // Nothing of what was selected is there any more: the fields show nothing, rather than another element.
        if (selection.room) {
            if (roomTyped)
                notice(&MessageTexts::typedKeptRoomDeleted, selection.roomValues[0]);
            else
                clearRoomFields();
            // Text typed with no item selected, such as an item about to be added, stays in the
            // fields without a remark.
            if (itemTyped && selection.item)
                notice(&MessageTexts::typedKeptItemDeleted, selection.itemValues[0]);
            else if (!itemTyped)
                clearItemFields();
        }
        return;
    }
    // Positions count from 1 and rows from 0, so the room at position 3 is row 2.
    ListBox1->setItemIndex(positionOf(room) - 1);
    const FieldValues roomValues = valuesOf(room);
    // Equal values leave the fields as they are, typed text included. If the values differ, fields
    // without typed text take the new ones as a whole, while typed ones are sorted out one by one.
    if (!selection.room || roomValues != selection.roomValues) {
        if (!roomTyped)
            showRoomFields(roomValues);
        else if (selection.room) {
            followUntypedFields(selection.roomFields, selection.roomValues, roomValues, false);
            notice(&MessageTexts::typedKeptRoomChanged, selection.roomValues[0]);
        }
    }
    // Comes after the room's row is set, because the items listed are those of the selected room.
    RefillItemList();
    if (!item) {
        if (selection.item) {
            if (itemTyped)
                notice(&MessageTexts::typedKeptItemDeleted, selection.itemValues[0]);
            else
                clearItemFields();
        }
        return;
    }
    ListBox2->setItemIndex(positionOf(item) - 1);
    const FieldValues itemValues = valuesOf(item);
    // The item was found by its number, so a difference here lies in its other values. The rule is
    // the one used for the room above.
    if (itemValues != selection.itemValues) {
        if (!itemTyped)
            showItemFields(itemValues);
        else {
            followUntypedFields(selection.itemFields, selection.itemValues, itemValues, true);
            notice(&MessageTexts::typedKeptItemChanged, selection.itemValues[0]);
        }
    }
}

// Updates only the fields the person has not touched, by comparing what each held with what its
// element had before. With held 12, "Lab", "old", before 12, "Store", "old" and now 12, "Archive",
// "new", the second field keeps "Lab" and the third becomes "new". The three sets must be in the
// same order as the edits.
void TForm1::followUntypedFields(const FieldValues& held, const FieldValues& before, const FieldValues& now,
                                 bool items)
{
    QLineEdit* const roomEdits[] = {Edit1, Edit2, Edit3, Edit4};
    QLineEdit* const itemEdits[] = {Edit5, Edit6, Edit7, Edit8};
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] == before[i])
            (items ? itemEdits : roomEdits)[i]->setText(QString::fromStdString(now[i]));
    }
}

// The order is number, name, description, responsible person. Other code relies on it by index: 0
// is taken as the number and 3 as the person. The text is returned as UTF-8, untrimmed.
FieldValues TForm1::roomFields() const
{
    return {Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString(),
            Edit4->text().toStdString()};
}

FieldValues TForm1::itemFields() const
{
    return {Edit5->text().toStdString(), Edit6->text().toStdString(), Edit7->text().toStdString(),
            Edit8->text().toStdString()};
}

// Writes the values in the order roomFields reads them. The loop runs over the values and not the
// edits, so a longer FieldValues would need more edits here and in showItemFields.
void TForm1::showRoomFields(const FieldValues& values)
{
    QLineEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4};
    for (std::size_t i = 0; i < values.size(); ++i)
        edits[i]->setText(QString::fromStdString(values[i]));
}

void TForm1::showItemFields(const FieldValues& values)
{
    QLineEdit* const edits[] = {Edit5, Edit6, Edit7, Edit8};
    for (std::size_t i = 0; i < values.size(); ++i)
        edits[i]->setText(QString::fromStdString(values[i]));
}

void TForm1::clearRoomFields()
{
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4})
        edit->clear();
}

void TForm1::clearItemFields()
{
    for (QLineEdit* edit : {Edit5, Edit6, Edit7, Edit8})
        edit->clear();
}

// Empties the texts only; the selected rows of both lists stay as they are.
void TForm1::clearAllFields()
{
    clearRoomFields();
    clearItemFields();
}

} // namespace vorsel
