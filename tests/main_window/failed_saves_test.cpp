#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/list_box.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace vorsel;
using namespace vorsel::test;

Q_DECLARE_METATYPE(vorsel::UiLanguage)

namespace {

const QString kThreeRooms = "101,Class,big,Ivanov:7,Desk,oak,Smith;3,Lamp,,;5,Chair,,|102,Gym,,Petrov|103,Lab,,";

// Every file write of this process fails beyond `bytes` bytes while it lives, as on a full disk; unlike a read-only
// folder this stops the superuser too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

// Puts a folder in the place of the database file, so that saving it fails; restore() gives the place back.
class BlockedFile
{
public:
    explicit BlockedFile(const QString& path)
        : m_path(path)
    {
        QFile::remove(path);
        QDir().mkdir(path);
    }
    void restore() { QDir().rmdir(m_path); }

private:
    QString m_path;
};

// Picks the entry below the current one with the keyboard, as a user does.
void chooseNext(QComboBox* chooser)
{
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
}

// Each line of the list, clicked, must fill the fields with the element the line shows.
void checkLinesAddressTheirElements(MainWindowFixture& f, bool rooms)
{
    TForm1& form = f.form();
    const QStringList lines = rooms ? f.roomLines() : f.itemLines();
    const int k = vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex() + 1;
    QCOMPARE(lines.size(), rooms ? f.database().roomCount() : f.database().itemCount(k));
    for (int i = 0; i < lines.size(); ++i) {
        if (rooms)
            f.clickRoom(i);
        else
            f.clickItem(i);
        const Element element = rooms ? f.database().room(i + 1) : f.database().item(k, i + 1);
        const QStringList fields = rooms ? f.roomFields() : f.itemFields();
        QCOMPARE(fields.at(0), QString::fromStdString(InventoryDatabase::attribute(element, Attribute::Number)));
        QCOMPARE(fields.at(1), QString::fromStdString(InventoryDatabase::attribute(element, Attribute::Name)));
        QCOMPARE(lines.at(i),
                 QString::fromStdString(
                     listLine(rooms ? f.options().roomLineOptions() : f.options().itemLineOptions(), element)));
    }
}

} // namespace

class FailedSavesTest : public QObject
{
    Q_OBJECT
private slots:
    void repeatedFailedAddsKeepRoomNumbersApart();
    void failedSaveInRoomOrderingKeepsLinesInStep();
    void failedSaveInItemOrderingKeepsLinesInStep();
    void failedOpenOrderingKeepsLinesInStep();
    void failedBackupLeavesTheDatabaseOpenUnordered();
    void saveAsOverTheOpenFileNeverDestroysIt();
    void failedCreateKeepsTheFileAndTheOpenDatabase();
    void errorBoxSaysWhatFailedInTheInterfaceLanguage_data();
    void errorBoxSaysWhatFailedInTheInterfaceLanguage();
};

void FailedSavesTest::repeatedFailedAddsKeepRoomNumbersApart()
{
    MainWindowFixture f;
    const QString file = f.writeFile("db.xml", databaseText(kThreeRooms));
    f.openDatabase(file);
    BlockedFile blocked(file);
    for (const char* number : {"900", "901"}) {
        f.typeRoomFields({number, "Storage", "", ""});
        DialogScript::queueAnswer(ResultOk);
        QTest::mouseClick(f.control<QPushButton>("Button3"), Qt::LeftButton);
        QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
        QCOMPARE(f->roomCount(), f.database().roomCount());
    }
    blocked.restore();
    f.control<QAction>("N10")->trigger();

    const QString expected = kThreeRooms + "|900,Storage,,|901,Storage,,";
    QCOMPARE(databaseDescription(f.readFile(file)), expected);
    f.control<QAction>("N4")->trigger();
    QCOMPARE(f.roomLines(), defaultRoomLines(expected));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void FailedSavesTest::failedSaveInRoomOrderingKeepsLinesInStep()
{
    MainWindowFixture f;
    const QString file = f.writeFile("db.xml", databaseText("3,Zeta,,|1,Beta,,|2,Alpha,,"));
    f.openDatabase(file);
    QCOMPARE(f.roomLines(), QStringList({"1 Beta ()", "2 Alpha ()", "3 Zeta ()"}));
    f.clickRoom(0);
    BlockedFile blocked(file);
    DialogScript::queueAnswer(ResultOk);
    chooseNext(f.control<QComboBox>("ComboBox1")); // by name
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    // The tree keeps the new order and the list shows it, with nothing selected.
    QCOMPARE(databaseDescription(f.database()), QString("2,Alpha,,|1,Beta,,|3,Zeta,,"));
    QCOMPARE(f.roomLines(), QStringList({"2 Alpha ()", "1 Beta ()", "3 Zeta ()"}));
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), -1);
    QCOMPARE(f.roomFields(), QStringList(4));
    // A click on a room saves again (it orders the room's items), so the file gets its place back first.
    blocked.restore();
    checkLinesAddressTheirElements(f, true);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void FailedSavesTest::failedSaveInItemOrderingKeepsLinesInStep()
{
    MainWindowFixture f;
    const QString file = f.writeFile("db.xml", databaseText("1,Class,,:3,Zeta,,;1,Beta,,;2,Alpha,,"));
    f.openDatabase(file);
    f.clickRoom(0);
    QCOMPARE(f.itemLines(), QStringList({"1 Beta ()", "2 Alpha ()", "3 Zeta ()"}));
    f.clickItem(2);
    BlockedFile blocked(file);
    DialogScript::queueAnswer(ResultOk);
    chooseNext(f.control<QComboBox>("ComboBox2"));
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    QCOMPARE(f.itemLines(), QStringList({"2 Alpha ()", "1 Beta ()", "3 Zeta ()"}));
    QCOMPARE(f->itemCount(), 3);
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 0);
    QCOMPARE(f.control<ListBox>("ListBox2")->itemIndex(), -1);
    QCOMPARE(f.itemFields(), QStringList(4));
    blocked.restore();
    checkLinesAddressTheirElements(f, false);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void FailedSavesTest::failedOpenOrderingKeepsLinesInStep()
{
    // The ordering that ends every open saves at once; when the file cannot be replaced, the database is still
    // open and listed in the order the tree has.
    MainWindowFixture f;
    const QString file = f.writeFile("db.xml", databaseText("3,Zeta,,|1,Beta,,|2,Alpha,,"));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    DialogScript::queueAnswer(ResultOk);
    f.openDatabase(file);
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    QCOMPARE(f->CurrentFileName(), file);
    QCOMPARE(f.roomLines(), QStringList({"1 Beta ()", "2 Alpha ()", "3 Zeta ()"}));
    QCOMPARE(f->roomCount(), 3);
    checkLinesAddressTheirElements(f, true);
    QCOMPARE(f.readFile(file), databaseText("3,Zeta,,|1,Beta,,|2,Alpha,,"));
}

void FailedSavesTest::failedBackupLeavesTheDatabaseOpenUnordered()
{
    MainWindowFixture f;
    f->N20Click();
    // A file where the backup folder should be.
    const QString blocker = f.writeFile("backup", "not a folder");
    const QString file = f.writeFile("db.xml", databaseText("3,Zeta,,|1,Beta,,"));
    f.control<QLabel>("StatusPanel0")->setText("before");
    DialogScript::queueAnswer(ResultOk);
    f.openDatabase(file);
    QCOMPARE(
        f.takeBoxTexts().last(),
        ru("Не удалось создать папку «%1».\nПричина: %2").arg(blocker, QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    QCOMPARE(f->CurrentFileName(), file);
    QCOMPARE(f.roomLines(), QStringList({"3 Zeta ()", "1 Beta ()"}));
    QCOMPARE(f.panel(0), QString("before"));
    QCOMPARE(f.readFile(file), databaseText("3,Zeta,,|1,Beta,,"));
}

void FailedSavesTest::saveAsOverTheOpenFileNeverDestroysIt()
{
    MainWindowFixture f;
    f->N9Click(); // automatic saving off: the file is the only full copy of what was saved
    const QString file = f.writeFile("db.xml", databaseText(kThreeRooms));
    f.openDatabase(file);
    const QByteArray onDisk = f.readFile(file);
    const QString tree = databaseDescription(f.database());
    {
        // Room enough for an empty database, not for this one.
        FileSizeLimit limit(64);
        DialogScript::queueFileName(file);
        DialogScript::queueAnswer(ResultOk);
        f.control<QAction>("N16")->trigger();
    }
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    QCOMPARE(f.readFile(file), onDisk);
    QCOMPARE(databaseDescription(f.database()), tree);
    QCOMPARE(f->CurrentFileName(), file);
    // No temporary file is left; the open database's lock stands beside it.
    QCOMPARE(QDir(f.folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{".db.xml.vorsel-lock", "db.xml", "settings.ini"}));

    // Without the limit, save as onto the open file writes the tree there.
    f.database().setAttribute(f.database().room(1), Attribute::Name, "Renamed");
    DialogScript::queueFileName(file);
    f.control<QAction>("N16")->trigger();
    QCOMPARE(databaseDescription(f.readFile(file)), databaseDescription(f.database()));
    QVERIFY(f.readFile(file).contains("Renamed"));
    QCOMPARE(f.panel(0), ru("База данных была успешно сохранена"));
}

void FailedSavesTest::failedCreateKeepsTheFileAndTheOpenDatabase()
{
    MainWindowFixture f;
    const QString file = f.writeFile("db.xml", databaseText(kThreeRooms));
    f.openDatabase(file);
    const QByteArray onDisk = f.readFile(file);
    {
        FileSizeLimit limit(4);
        DialogScript::queueFileName(file);
        DialogScript::queueAnswer(ResultOk);
        f.control<QAction>("N2")->trigger();
    }
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    QCOMPARE(f.readFile(file), onDisk);
    QCOMPARE(f->CurrentFileName(), file);
    QCOMPARE(f.roomLines(), defaultRoomLines(kThreeRooms));
    // No temporary file is left; the open database's lock stands beside it.
    QCOMPARE(QDir(f.folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{".db.xml.vorsel-lock", "db.xml", "settings.ini"}));

    // Create replaces an existing file without a question, as designed.
    DialogScript::queueFileName(file);
    f.control<QAction>("N2")->trigger();
    QCOMPARE(f.readFile(file), QByteArray("<baza/>\r\n"));
    QVERIFY(f.roomLines().isEmpty());
}

void FailedSavesTest::errorBoxSaysWhatFailedInTheInterfaceLanguage_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("text"); // %1 is the file
    QTest::newRow("russian")
        << UiLanguage::Russian
        << ru("Не удалось загрузить базу данных из файла «%1».\nПричина: mismatched tag\nСтрока: 3");
    QTest::newRow("english") << UiLanguage::English
                             << "Could not load the database from the file \"%1\".\nReason: mismatched tag\nLine: 3";
}

void FailedSavesTest::errorBoxSaysWhatFailedInTheInterfaceLanguage()
{
    QFETCH(UiLanguage, language);
    QFETCH(QString, text);
    MainWindowFixture f;
    if (language == UiLanguage::English)
        f.switchToEnglish();
    MessageBox::setDefaultLanguage(language);
    const QString file = f.writeFile(ru("Инвентарь.xml"), "<baza>\n<room1>\n</baza>");
    DialogScript::queueAnswer(ResultOk);
    f.openDatabase(file);
    MessageBox::setDefaultLanguage(UiLanguage::Russian);
    QCOMPARE(f.takeBoxTexts(), QStringList(text.arg(file)));
    QCOMPARE(DialogScript::shownBoxes().last().buttonTexts,
             QStringList(language == UiLanguage::English ? "OK" : ru("ОК")));
}

VORSEL_TEST_MAIN(FailedSavesTest)
#include "failed_saves_test.moc"
