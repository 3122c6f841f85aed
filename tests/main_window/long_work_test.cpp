// Long work runs off the window's thread. Each long command, while its work runs, is cancelled, or meets a click on
// the room list and a close of the main window; whatever comes of it, the tree and the file are one of the two whole
// states, before the command or after it, and never anything in between.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "csv/csv_export.h"
#include "options/options.h"
#include "platform/background_work.h"
#include "platform/list_box.h"
#include "platform/message_box.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const char kSchool[] = "101,Физика,,Иванов:0101360001,Стол,,;0101360002,Парта,,|102,Химия,,Петров:0101360003,Шкаф,,";
const char kOther[] = "201,Зал,,:0201360001,Мат,,";

enum class Command { Open, Save, CsvExport, XlsxExport, CsvImport, CsvImportApplying, ItemAdd, DeleteAllRooms, Undo };
enum class Act { Cancel, ClickAndClose };

struct Files
{
    QString database;
    QString other;
    QString exported;
};

// What the command would do, made ready short of the click that starts it.
void prepare(MainWindowFixture& f, Command command, const Files& files)
{
    switch (command) {
    case Command::Open:
        DialogScript::queueFileName(files.other);
        break;
    case Command::Save:
        // With automatic saving off, the change waits in the tree for the save.
        f.options().setValue(Options::Flag::AutoSave, false);
        f.clickRoom(0);
        f.typeItemFields({ru("0101360009"), ru("Глобус"), QString(), QString()});
        QTest::mouseClick(f.control("Button5"), Qt::LeftButton);
        break;
    case Command::CsvExport:
    case Command::XlsxExport:
        DialogScript::queueFileName(files.exported);
        break;
    case Command::CsvImport:
    case Command::CsvImportApplying:
        DialogScript::queueFileName(f.writeFile(
            QStringLiteral("new.csv"),
            QByteArray("\xEF\xBB\xBF")
                + csvText(f.database(), CsvLanguage::Russian).append("103;Зал;;;0103360001;Мяч;;\r\n").c_str()));
        if (command == Command::CsvImportApplying) {
            // The reading and the planning go by; what comes between is the applying, once "Применить" is pressed.
            DialogScript::queueDialogStep(QString::fromLatin1(kProgressWindowName), [](QDialog&) {});
            DialogScript::queueDialogStep(QString::fromLatin1(kProgressWindowName), [](QDialog&) {});
            DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [](QDialog& preview) { preview.accept(); });
            DialogScript::queueAnswer(ResultOk);
        }
        break;
    case Command::ItemAdd:
        f.clickRoom(0);
        f.typeItemFields({ru("0101360009"), ru("Глобус"), QString(), QString()});
        break;
    case Command::DeleteAllRooms:
        f.clickRoom(0);
        DialogScript::queueAnswer(ResultAll);
        DialogScript::queueAnswer(ResultYes);
        break;
    case Command::Undo:
        // A step to take back: the second room deleted.
        f.clickRoom(1);
        DialogScript::queueAnswer(ResultYes);
        QTest::mouseClick(f.control("Button4"), Qt::LeftButton);
        break;
    }
}

void start(MainWindowFixture& f, Command command)
{
    switch (command) {
    case Command::Open:
        f.trigger(QStringLiteral("N3"));
        break;
    case Command::Save:
        f.trigger(QStringLiteral("N10"));
        break;
    case Command::CsvExport:
        f.trigger(QStringLiteral("N34"));
        break;
    case Command::XlsxExport:
        f.trigger(QStringLiteral("N39"));
        break;
    case Command::CsvImport:
    case Command::CsvImportApplying:
        f.trigger(QStringLiteral("N35"));
        break;
    case Command::ItemAdd:
        clickThroughWindow(f.control("Button5"));
        break;
    case Command::DeleteAllRooms:
        clickThroughWindow(f.control("Button4"));
        break;
    case Command::Undo:
        f.trigger(QStringLiteral("N37"));
        break;
    }
}

// What the program holds once the command is over: the open file, its tree and its bytes, and what was exported.
struct State
{
    QString openFile;
    QString tree;
    QString file;
    bool exported;

    bool operator==(const State& other) const
    {
        return openFile == other.openFile && tree == other.tree && file == other.file && exported == other.exported;
    }
};

State stateOf(MainWindowFixture& f, const Files& files)
{
    const QString open = QString::fromStdString(f.session().filePath());
    return {QFileInfo(open).fileName(), databaseDescription(f.database()),
            open.isEmpty() ? QString() : databaseDescription(f.readFile(open)), QFile::exists(files.exported)};
}

} // namespace

class LongWorkTest : public QObject
{
    Q_OBJECT
private slots:
    void endsInOneOfTheTwoWholeStates_data();
    void endsInOneOfTheTwoWholeStates();
    void progressComesOnlyWhenWorkLasts();
    void timeInTheFileDialogBringsNoProgress();
};

void LongWorkTest::endsInOneOfTheTwoWholeStates_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Act>("act");
    // Whether the command's work may stop half way: then a Cancel, and a close, leave the state of before.
    QTest::addColumn<bool>("stoppable");
    const struct
    {
        const char* name;
        Command command;
        bool stoppable;
    } commands[] = {
        {"open", Command::Open, true},
        {"save", Command::Save, false},
        {"CSV export", Command::CsvExport, true},
        {"XLSX export", Command::XlsxExport, true},
        {"CSV import", Command::CsvImport, true},
        {"CSV import, applying", Command::CsvImportApplying, false},
        {"item add", Command::ItemAdd, true},
        {"delete all rooms", Command::DeleteAllRooms, false},
        {"undo", Command::Undo, false},
    };
    for (const auto& row : commands) {
        QTest::newRow((std::string(row.name) + ", cancelled").c_str()) << row.command << Act::Cancel << row.stoppable;
        QTest::newRow((std::string(row.name) + ", a click and a close").c_str())
            << row.command << Act::ClickAndClose << row.stoppable;
    }
}

void LongWorkTest::endsInOneOfTheTwoWholeStates()
{
    QFETCH(Command, command);
    QFETCH(Act, act);
    QFETCH(bool, stoppable);

    // What the command does when nothing comes between.
    State after;
    {
        MainWindowFixture f;
        const Files files{f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kSchool))),
                          f.writeFile(QStringLiteral("other.xml"), databaseText(ru(kOther))),
                          f.path(QStringLiteral("export.out"))};
        f.openDatabase(files.database);
        prepare(f, command, files);
        if (command == Command::CsvImport) {
            DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [](QDialog& preview) { preview.accept(); });
            DialogScript::queueAnswer(ResultOk);
        }
        start(f, command);
        after = stateOf(f, files);
        QCOMPARE(f.unexpectedDialogs(), 0);
    }

    MainWindowFixture f;
    const Files files{f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kSchool))),
                      f.writeFile(QStringLiteral("other.xml"), databaseText(ru(kOther))),
                      f.path(QStringLiteral("export.out"))};
    f.openDatabase(files.database);
    prepare(f, command, files);
    const State before = stateOf(f, files);
    QVERIFY(!(before == after));
    ListBox* rooms = f.control<ListBox>(QStringLiteral("ListBox1"));
    const int selectedRoom = rooms->itemIndex();
    const int clickedLine = std::min(1, rooms->count() - 1);

    bool progressShown = false;
    bool controlsDisabled = false;
    QString treeAtProgress;
    DialogScript::queueDialogStep(QString::fromLatin1(kProgressWindowName), [&](QDialog& progress) {
        progressShown = progress.isVisible();
        treeAtProgress = databaseDescription(f.database());
        controlsDisabled = !f.control("Button5")->isEnabled() && !f.form().menuBar()->isEnabled();
        auto* cancel = progress.findChild<QPushButton*>();
        QCOMPARE(cancel != nullptr, stoppable);
        if (act == Act::Cancel) {
            if (cancel)
                QTest::mouseClick(cancel, Qt::LeftButton);
            else
                QTest::keyClick(&progress, Qt::Key_Escape);
            return;
        }
        clickLineThroughWindow(rooms, clickedLine);
        f.form().close();
    });
    // Closed with automatic saving off, the window asks first.
    if (act == Act::ClickAndClose && command == Command::Save)
        DialogScript::queueAnswer(ResultYes);
    start(f, command);
    QVERIFY(progressShown);
    // The work shown is the command's own, which starts from the tree as it was.
    QCOMPARE(treeAtProgress, before.tree);
    QVERIFY(controlsDisabled);
    QVERIFY(!workRunningAside());
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);

    const State now = stateOf(f, files);
    QVERIFY2(now == before || now == after, qPrintable(now.tree + " / " + now.file));
    // A stop that is safe is taken; a save is never left half done.
    QCOMPARE(now == before, stoppable);
    // The click came while the work held the tree: it did nothing (where any room is left to show it).
    if (rooms->count() > 0)
        QCOMPARE(rooms->itemIndex(), selectedRoom);
    QVERIFY(f.form().isEnabled());
    if (act == Act::ClickAndClose) {
        // The close waited for the work, and came after it.
        QTRY_VERIFY(!f.form().isVisible());
    } else {
        QVERIFY(f.form().isVisible());
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void LongWorkTest::progressComesOnlyWhenWorkLasts()
{
    MainWindowFixture f;
    bool seen = false;
    QTimer look;
    // A person who sees the progress window presses its Cancel.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->objectName() != QLatin1String(kProgressWindowName))
                continue;
            seen = true;
            if (auto* cancel = window->findChild<QPushButton*>())
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    look.start(5);

    // Quick work ends before its progress window would show.
    runAside(QStringLiteral("quick"), Stopping::Safe, [](WorkProgress&) {});
    QVERIFY(!seen);

    // Work that lasts shows it, while the window's timers keep running; Cancel reaches the work.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(2);
    std::atomic<bool> ranOut{false};
    QVERIFY_THROWS_EXCEPTION(WorkCancelled, runAside(QStringLiteral("long"), Stopping::Safe, [&](WorkProgress& p) {
                                 const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                                 while (std::chrono::steady_clock::now() < until) {
                                     p.throwIfCancelled();
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 }
                                 ranOut = true;
                             }));
    QVERIFY(seen);
    QVERIFY(!ranOut);
    QVERIFY(ticks > 50);

    // What the work throws comes out of it on the window's thread.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        runAside(QStringLiteral("failing"), Stopping::NotSafe, [](WorkProgress&) { throw std::runtime_error("no"); }));
}

void LongWorkTest::timeInTheFileDialogBringsNoProgress()
{
    MainWindowFixture f;
    // Any showing of the progress window, however short.
    struct ShowWatch : QObject
    {
        int shown = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String(kProgressWindowName))
                ++shown;
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    const QString small = f.writeFile(QStringLiteral("small.xml"), databaseText(ru(kSchool)));
    QVERIFY(QFileInfo(small).size() < 400);

    // A person who looks for the file longer than the progress window's delay, then opens it, twice over.
    for (int i = 0; i < 2; ++i) {
        DialogScript::queueFileName(small, kProgressDelayMs + 150);
        f.trigger(QStringLiteral("N3"));
        QCOMPARE(f.roomLines().size(), 2);
    }
    QCOMPARE(watch.shown, 0);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
