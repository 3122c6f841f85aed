/*
 * Checks the search for an inventory number through a whole database: each row loads a small XML
 * text from memory and compares one answer. Items of all rooms count, and numbers must match
 * exactly, in case and in blanks.
 */
#include "editing/inventory_numbers.h"
#include "support/test_main.h"

#include <QtTest>

using namespace vorsel;

class InventoryNumbersTest : public QObject
{
    Q_OBJECT

private slots:
    void inventoryNumberInUse_data();
    void inventoryNumberInUse();
};

void InventoryNumbersTest::inventoryNumberInUse_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("inUse");

    // The middle room has no items, so finding the number in the third one shows that the search
    // does not stop at an empty room.
    const QByteArray rooms(R"(<baza><room1 number="R1"><object1 number="A-1"/><object2 number="7"/></room1>)"
                           R"(<room2/><room3><object1 number="Инв-5"/></room3></baza>)");
    QTest::newRow("first room") << rooms << "A-1" << true;
    QTest::newRow("last item of the last room") << rooms << "Инв-5" << true;
    QTest::newRow("case differs") << rooms << "a-1" << false;
    QTest::newRow("cyrillic case differs") << rooms << "инв-5" << false;
    QTest::newRow("trailing blank") << rooms << "7 " << false;
    QTest::newRow("leading blank") << rooms << " 7" << false;
    QTest::newRow("a room number is no inventory number") << rooms << "R1" << false;
    QTest::newRow("no rooms") << QByteArray("<baza/>") << "7" << false;
    // An item without the attribute matches an empty number, so callers have to rule out empty
    // input themselves.
    QTest::newRow("absent number reads as empty")
        << QByteArray(R"(<baza><room1><object1 name="n"/></room1></baza>)") << "" << true;
}

void InventoryNumbersTest::inventoryNumberInUse()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, number);
    QFETCH(bool, inUse);

    InventoryDatabase db;
    db.loadFromBuffer(xml.toStdString());
    QCOMPARE(vorsel::inventoryNumberInUse(db, number.toStdString()), inUse);
}

VORSEL_TEST_GUILESS_MAIN(InventoryNumbersTest)
#include "inventory_numbers_test.moc"
