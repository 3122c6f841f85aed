/*
 * Tests what happens when a user picks an entry in the main window's two order choosers: ComboBox1
 * puts the rooms in order, ComboBox2 the items of the selected room. Each test builds its own
 * MainWindowFixture, most open a small database written to db.xml, and the choice goes through
 * choose. The effect is then read back from the window's lists, fields and status panel, from the
 * database in memory and, in some tests, from the saved file.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/list_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Picks an entry the way a user does, so that only the user's choice runs the handler.
void choose(QComboBox* chooser, int index)
{
    // Qt emits activated for a user's action and not for setCurrentIndex, so the signal is sent by
    // hand. It goes out even when the entry is already current, which roomOrder needs when it
    // picks the same entry again after the language change.
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
}

} // namespace

class OrderChoosersTest : public QObject
{
    Q_OBJECT
private slots:
    void roomOrder_data();
    void roomOrder();
    void roomOrderCarriesItemsAndClearsSelection();
    void itemOrderKeepsRoomSelection();
    void withoutDatabase_data();
    void withoutDatabase();
    void itemOrderWithoutSelectedRoomIsSilent();
    void fewerThanTwoRoomsStillReport();
};

void OrderChoosersTest::roomOrder_data()
{
    QTest::addColumn<QString>("rooms");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    // Numbers compare as text: "10" is a prefix of "100" and both start with 1, which sorts before
    // 9, so b, c, a.
    QTest::newRow("numbers as text") << "9,a|10,b|100,c" << 0 << QStringList({"b", "c", "a"})
                                     << ru("Упорядочивание кабинетов по номеру выполнено")
                                     << "Ordering of classrooms under number is executed";
    // The keys compare by code page byte, in hex B 42, b 62, Ё A8, А C0, Б C1, а E0. Ё therefore
    // comes before А.
    QTest::newRow("Windows-1251 byte order")
        << ru("1,Б|2,а|3,А|4,Ё|5,b|6,B") << 1 << QStringList({"B", "b", ru("Ё"), ru("А"), ru("Б"), ru("а")})
        << ru("Упорядочивание кабинетов по алфавиту выполнено") << "Ordering of classrooms under alphabet is executed";
    QTest::newRow("equal keys keep their order")
        << "1,first,same|2,second,other|3,third,same" << 2 << QStringList({"second", "first", "third"})
        << ru("Упорядочивание кабинетов по описанию выполнено")
        << "Ordering of classrooms under description is executed";
    // The room with no person has an empty key, which sorts before Amy and Zed.
    QTest::newRow("person") << "1,x,,Zed|2,y,,Amy|3,z,," << 3 << QStringList({"z", "y", "x"})
                            << ru("Упорядочивание кабинетов по ответственному выполнено")
                            << "Ordering of classrooms under responsible is executed";
}

void OrderChoosersTest::roomOrder()
{
    QFETCH(QString, rooms);
    QFETCH(int, entry);
    QFETCH(QStringList, names);
    QFETCH(QString, russian);
    QFETCH(QString, english);
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), databaseText(rooms));
    f.openDatabase(path);
    choose(f.control<QComboBox>("ComboBox1"), entry);
    QStringList actual;
    for (int k = 1; k <= f.database().roomCount(); ++k)
        actual << QString::fromStdString(InventoryDatabase::attribute(f.database().room(k), Attribute::Name));
    QCOMPARE(actual, names);
    QCOMPARE(f.panel(0), russian);
    // Automatic saving wrote the order.
    QCOMPARE(f.readFile(path), QByteArray::fromStdString(f.database().serialize()));
    f.switchToEnglish();
    // The rooms are in order by now, so this second choice moves nothing; the handler must report
    // it all the same, in the new language.
    choose(f.control<QComboBox>("ComboBox1"), entry);
    QCOMPARE(f.panel(0), english);
}

void OrderChoosersTest::roomOrderCarriesItemsAndClearsSelection()
{
    MainWindowFixture f;
    f->N9Click();
    f.openDatabase(
        f.writeFile(QStringLiteral("db.xml"), databaseText(QStringLiteral("2,Zeta:1,z1;2,z2|1,Alpha:3,a3"))));
    // A room and an item are selected first, so the checks below can show that the choice drops
    // both selections and empties the fields.
    f.clickRoom(1);
    f.clickItem(0);
    choose(f.control<QComboBox>("ComboBox1"), 1);
    QCOMPARE(f.roomLines(), QStringList({QStringLiteral("1 Alpha ()"), QStringLiteral("2 Zeta ()")}));
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), -1);
    QVERIFY(f.itemLines().isEmpty());
    QCOMPARE(f.roomFields(), QStringList(4));
    QCOMPARE(f.itemFields(), QStringList(4));
    // Alpha came second in the file with one item and Zeta first with two, so the counts 1 and 2
    // show that the items moved with their rooms.
    QCOMPARE(f.database().itemCount(1), 1);
    QCOMPARE(InventoryDatabase::attribute(f.database().item(1, 1), Attribute::Name), std::string("a3"));
    QCOMPARE(f.database().itemCount(2), 2);
    QCOMPARE(InventoryDatabase::attribute(f.database().item(2, 2), Attribute::Name), std::string("z2"));
    QVERIFY(!f.database().findChild(f.database().root(), "room0"));
}

void OrderChoosersTest::itemOrderKeepsRoomSelection()
{
    MainWindowFixture f;
    const QString path
        = f.writeFile(QStringLiteral("db.xml"), databaseText(QStringLiteral("1,Hall:3,Cup;1,Bowl;2,Apple|2,Lab")));
    f.openDatabase(path);
    f.clickRoom(0);
    QCOMPARE(f.itemLines(), QStringList({"1 Bowl ()", "2 Apple ()", "3 Cup ()"}));
    f.clickItem(0);
    choose(f.control<QComboBox>("ComboBox2"), 1);
    QCOMPARE(f.itemLines(), QStringList({"2 Apple ()", "1 Bowl ()", "3 Cup ()"}));
    // The room stays selected while the item selection is dropped: Bowl, clicked at index 0, is
    // now at index 1.
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 0);
    QCOMPARE(f.control<ListBox>("ListBox2")->itemIndex(), -1);
    QCOMPARE(f.roomFields().first(), QStringLiteral("1"));
    QCOMPARE(f.itemFields(), QStringList(4));
    QCOMPARE(f->itemCount(), 3);
    QCOMPARE(f.panel(0), ru("Упорядочивание элементов по алфавиту выполнено"));
    QVERIFY(f.readFile(path).contains("<object1 number=\"2\" name=\"Apple\""));
}

void OrderChoosersTest::withoutDatabase_data()
{
    QTest::addColumn<bool>("rooms");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("warning");
    QTest::newRow("rooms") << true << false << ru("Сначала откройте фаил");
    QTest::newRow("rooms english") << true << true << "Initially open the file";
    QTest::newRow("items") << false << false << ru("Сначала откройте фаил");
    QTest::newRow("items english") << false << true << "initially open the file";
}

void OrderChoosersTest::withoutDatabase()
{
    QFETCH(bool, rooms);
    QFETCH(bool, english);
    QFETCH(QString, warning);
    MainWindowFixture f;
    if (english)
        f.switchToEnglish();
    // The marker text shows whether the refused choice wrote to the status panel.
    f.control<QLabel>("StatusPanel0")->setText(QStringLiteral("before"));
    // The answer is queued before the choice because the message box opens while choose is still
    // running.
    DialogScript::queueAnswer(ResultOk);
    choose(rooms ? f.control<QComboBox>("ComboBox1") : f.control<QComboBox>("ComboBox2"), 2);
    QCOMPARE(f.takeBoxTexts(), QStringList(warning));
    QCOMPARE(f.panel(0), QStringLiteral("before"));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void OrderChoosersTest::itemOrderWithoutSelectedRoomIsSilent()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), databaseText(QStringLiteral("1,Hall:2,b;1,a"))));
    const QString before = f.panel(0);
    f.takeBoxTexts();
    choose(f.control<QComboBox>("ComboBox2"), 0);
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.panel(0), before);
    // Item 1 still has number 2, so the order of the file was kept.
    QCOMPARE(InventoryDatabase::attribute(f.database().item(1, 1), Attribute::Number), std::string("2"));
}

void OrderChoosersTest::fewerThanTwoRoomsStillReport()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), databaseText(QStringLiteral("5,Only")));
    f.openDatabase(path);
    // From here on, a save would bring the file back.
    QFile::remove(path);
    choose(f.control<QComboBox>("ComboBox1"), 3);
    QCOMPARE(f.panel(0), ru("Упорядочивание кабинетов по ответственному выполнено"));
    QCOMPARE(f.roomLines(), QStringList("5 Only ()"));
    QVERIFY(!QFile::exists(path)); // nothing moved, so automatic saving wrote nothing
}

// Q_OBJECT stands in a source file here, so moc's output has to be included below under this
// file's name.
VORSEL_TEST_MAIN(OrderChoosersTest)
#include "order_choosers_test.moc"
