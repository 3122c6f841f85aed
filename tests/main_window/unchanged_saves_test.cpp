/*
 * Checks which commands write the database file and which leave it untouched. A row of
 * commands_data gives the starting bytes, a set-up step, the command, whether it must write and
 * the message it leaves. commands() runs the set-up, records the file's identity, runs the command
 * and compares; the record is taken after the set-up so that its own writes do not count. The last
 * slot takes similar steps with a file that may not be written, where a needless save would show
 * up as an error box.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/file_dialog.h"
#include "platform/list_box.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <sys/stat.h>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// In order by every key, rooms and the items of each room alike, as this program writes it: opening and browsing
// have nothing to order.
QByteArray orderedDatabase()
{
    return databaseText(QStringLiteral("1,A,a,a:1,Desk,a,a;2,Lamp,b,b|2,B,b,b:7,Chair,c,c"));
}

// The second room's items stand out of number order.
QByteArray unorderedItems()
{
    // Item 9 stands before 8, so selecting the second room has to reorder the tree, and that is a
    // change worth writing.
    return databaseText(QStringLiteral("1,A,a,a:1,Desk,a,a;2,Lamp,b,b|2,B,b,b:9,Chair,c,c;8,Table,d,d"));
}

// What tells a written file from an untouched one: a save replaces the file, so its inode changes even when the
// bytes come out the same.
struct FileIdentity
{
    // These defaults remain when stat fails, so two records of a missing file compare equal;
    // commands() therefore insists on non-empty bytes first.
    ino_t inode = 0;
    timespec modified{};
    QByteArray bytes;

    static FileIdentity of(const QString& path)
    {
        // encodeName turns the path into the byte form that the POSIX call expects.
        FileIdentity identity;
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
            identity.inode = status.st_ino;
            identity.modified = status.st_mtim;
        }
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            identity.bytes = file.readAll();
        return identity;
    }

    // timespec has no comparison of its own, so its two fields are compared one by one. The
    // nanoseconds matter because a test may save twice within the same second.
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && bytes == other.bytes;
    }
};

// One press of Down moves the chooser a single entry on, from the number key it starts with to the
// name key.
void chooseNext(QComboBox* chooser)
{
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
}

using Step = std::function<void(MainWindowFixture&)>;

} // namespace

// Qt Test stores column values as meta types, so Step must be declared as one before addColumn and
// QFETCH use it. The macro specialises a Qt template and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Step)

class UnchangedSavesTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every slot and every data row, so answers left over from one row
    // cannot reach the next.
    void init() { DialogScript::reset(); }
    void commands_data();
    void commands();
    void readOnlyDatabaseBrowsesUntilTheFirstChange();
};

void UnchangedSavesTest::commands_data()
{
    QTest::addColumn<QByteArray>("database");
    QTest::addColumn<Step>("before");
    QTest::addColumn<Step>("command");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QString>("message");

    const Step nothing = [](MainWindowFixture&) {};
    // The name must match the file that commands() writes before it runs any step.
    const Step open = [](MainWindowFixture& f) { f.openDatabase(f.path(QStringLiteral("db.xml"))); };
    // The steps capture one another by value because the rows are run after this function has
    // returned and its locals are gone.
    const Step openAndPickRoom = [open](MainWindowFixture& f) {
        open(f);
        f.clickRoom(0);
    };
    const Step openAndPickItem = [openAndPickRoom](MainWindowFixture& f) {
        openAndPickRoom(f);
        f.clickItem(1);
    };
    const QString roomsByNumber = ru("Упорядочивание кабинетов по номеру выполнено");
    const QString itemsByNumber = ru("Упорядочивание элементов по номеру выполнено");
    const QString edited = ru("Редактирование выполнено");

    // Commands that leave the tree as it is.
    QTest::newRow("open") << orderedDatabase() << nothing << open << false << roomsByNumber;
    QTest::newRow("reopen") << orderedDatabase() << open
                            << Step([](MainWindowFixture& f) { f.control<QAction>("N4")->trigger(); }) << false
                            << ru("База данных открыта заново");
    QTest::newRow("room click") << orderedDatabase() << open << Step([](MainWindowFixture& f) { f.clickRoom(1); })
                                << false << itemsByNumber;
    QTest::newRow("same room clicked again")
        << orderedDatabase() << openAndPickRoom << Step([](MainWindowFixture& f) { f.clickRoom(0); }) << false
        << itemsByNumber;
    // A new sort key normally reorders the tree. This file is in order by every key, so nothing
    // moves and nothing may be written.
    QTest::newRow("rooms ordered by name") << orderedDatabase() << open << Step([](MainWindowFixture& f) {
        chooseNext(f.control<QComboBox>("ComboBox1"));
    }) << false << ru("Упорядочивание кабинетов по алфавиту выполнено");
    QTest::newRow("items ordered by name") << orderedDatabase() << openAndPickRoom << Step([](MainWindowFixture& f) {
        chooseNext(f.control<QComboBox>("ComboBox2"));
    }) << false << ru("Упорядочивание элементов по алфавиту выполнено");
    // Button1 applies the fields just as the room click filled them in, which must count as no
    // change although the message still reports an edit.
    QTest::newRow("room applied unchanged")
        << orderedDatabase() << openAndPickRoom
        << Step([](MainWindowFixture& f) { clickThroughWindow(f.control<QPushButton>("Button1")); }) << false << edited;
    QTest::newRow("item applied unchanged")
        << orderedDatabase() << openAndPickItem
        << Step([](MainWindowFixture& f) { clickThroughWindow(f.control<QPushButton>("Button2")); }) << false << edited;

    // Commands that change it, or that the user asked to write.
    QTest::newRow("room click on unordered items")
        << unorderedItems() << open << Step([](MainWindowFixture& f) { f.clickRoom(1); }) << true << itemsByNumber;
    QTest::newRow("room applied with a new name")
        << orderedDatabase() << openAndPickRoom << Step([](MainWindowFixture& f) {
               // Only the name differs from the stored room, "Z" in place of "A", and one changed
               // field is enough to require a write.
               f.typeRoomFields({"1", "Z", "a", "a"});
               clickThroughWindow(f.control<QPushButton>("Button1"));
           })
        << true << edited;
    QTest::newRow("item deleted") << orderedDatabase() << openAndPickItem << Step([](MainWindowFixture& f) {
        DialogScript::queueAnswer(ResultYes);
        clickThroughWindow(f.control<QPushButton>("Button6"));
        // Taken here because commands() expects no box texts to be left after the command.
        f.takeBoxTexts(); // the question
    }) << true << ru("Элемент удален");
    // The tree has not changed, so the new bytes equal the old ones; only the inode and the
    // modification time show that the save happened.
    QTest::newRow("save") << orderedDatabase() << open
                          << Step([](MainWindowFixture& f) { f.control<QAction>("N10")->trigger(); }) << true
                          << ru("База данных была успешно сохранена");
    QTest::newRow("save as onto the same file") << orderedDatabase() << open << Step([](MainWindowFixture& f) {
        DialogScript::queueFileName(f.path(QStringLiteral("db.xml")));
        f.control<QAction>("N16")->trigger();
    }) << true << ru("База данных была успешно сохранена");
}

void UnchangedSavesTest::commands()
{
    QFETCH(QByteArray, database);
    QFETCH(Step, before);
    QFETCH(Step, command);
    QFETCH(bool, writes);
    QFETCH(QString, message);

    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), database);
    before(f);
    const QStringList rooms = f.roomLines();
    const FileIdentity identity = FileIdentity::of(path);
    // Guards against a set-up that left no readable file, since two empty records would look like
    // an untouched one.
    QVERIFY(!identity.bytes.isEmpty());

    command(f);

    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
    QCOMPARE(f.panel(0), message);
    const FileIdentity after = FileIdentity::of(path);
    // Equality is negated as a whole because FileIdentity declares only operator==.
    QCOMPARE(!(after == identity), writes);
    // Whatever was written is the tree.
    QCOMPARE(after.bytes, QByteArray::fromStdString(f.database().serialize()));
    // A command that writes nothing must not reorder the list on screen either. The list is empty
    // when opening was the command, and then there is nothing to compare.
    if (!writes && !rooms.isEmpty())
        QCOMPARE(f.roomLines(), rooms);
}

// A file nobody may write opens and browses without a word; the first real change reports the failed save.
void UnchangedSavesTest::readOnlyDatabaseBrowsesUntilTheFirstChange()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), orderedDatabase());
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Recorded once the file is read-only, to prove at the end that the failed save left it as it
    // was.
    const FileIdentity identity = FileIdentity::of(path);

    f.openDatabase(path);
    chooseNext(f.control<QComboBox>("ComboBox1"));
    f.clickRoom(1);
    f.clickRoom(0);
    f.clickItem(1);
    // Applying an item without edits must not even try to save, or the box list checked next would
    // not be empty.
    clickThroughWindow(f.control<QPushButton>("Button2"));
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.itemLines().size(), 2);

    f.clickItem(1);
    // Only the description changes, from "b" to "new", which makes this the first step that needs
    // the file to be written.
    f.typeItemFields({"2", "Lamp", "new", "b"});
    // The failed save is reported in a box that waits for an answer, so Ok is queued before the
    // click.
    DialogScript::queueAnswer(ResultOk);
    clickThroughWindow(f.control<QPushButton>("Button2"));
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(path), qPrintable(boxes.first()));
    QVERIFY(FileIdentity::of(path) == identity);
    // The edit stays in memory and is still marked as unsaved, so a failed save does not lose the
    // user's change.
    QVERIFY(f.database().hasUnsavedChanges());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(UnchangedSavesTest)
#include "unchanged_saves_test.moc"
