/*
 * Swaps the trees of two databases and checks that the saved or unsaved state goes along with each
 * tree while both change counts rise. The rows cover the four combinations of the two states; the
 * room counts, 1 and 2, tell which tree ended up where.
 */
#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QtTest>

using namespace vorsel;

class TreeSwapTest : public QObject
{
    Q_OBJECT

private slots:
    void eachTreeKeepsWhetherItIsSaved_data();
    void eachTreeKeepsWhetherItIsSaved();
};

void TreeSwapTest::eachTreeKeepsWhetherItIsSaved_data()
{
    QTest::addColumn<bool>("firstChanged");
    QTest::addColumn<bool>("secondChanged");
    QTest::newRow("both saved") << false << false;
    QTest::newRow("first changed") << true << false;
    QTest::newRow("second changed") << false << true;
    QTest::newRow("both changed") << true << true;
}

void TreeSwapTest::eachTreeKeepsWhetherItIsSaved()
{
    QFETCH(bool, firstChanged);
    QFETCH(bool, secondChanged);
    InventoryDatabase first;
    first.loadFromBuffer("<baza><room1 number=\"1\"/></baza>");
    InventoryDatabase second;
    second.loadFromBuffer("<baza><room1 number=\"2\"/><room2 number=\"3\"/></baza>");
    // The second has seen more changes than the first: a count must not go back to the smaller one.
    for (int i = 0; i < 5; ++i)
        second.setAttribute(second.room(1), Attribute::Name, std::to_string(i));
    second.setAttribute(second.room(1), Attribute::Name, "");
    // Saving marks the tree as saved, and that must still hold when the temporary folder is gone
    // at the end of this block.
    if (!secondChanged) {
        QTemporaryDir folder;
        second.save(QFile::encodeName(folder.filePath(QStringLiteral("db.xml"))).toStdString());
    }
    if (firstChanged)
        first.setAttribute(first.room(1), Attribute::Name, "changed");
    QCOMPARE(first.hasUnsavedChanges(), firstChanged);
    QCOMPARE(second.hasUnsavedChanges(), secondChanged);
    // The larger count is the bound for both, so neither object may come back with a count that it
    // or the other had already reached.
    const std::uint64_t before = std::max(first.changeCount(), second.changeCount());

    first.swap(second);

    QCOMPARE(first.roomCount(), 2);
    QCOMPARE(second.roomCount(), 1);
    // With the first alone changed, the first holds a saved tree after the swap and the second an
    // unsaved one.
    QCOMPARE(first.hasUnsavedChanges(), secondChanged);
    QCOMPARE(second.hasUnsavedChanges(), firstChanged);
    QVERIFY(first.changeCount() > before);
    QVERIFY(second.changeCount() > before);
}

VORSEL_TEST_GUILESS_MAIN(TreeSwapTest)
#include "tree_swap_test.moc"
