/*
 * Checks the text of a list line made from one element, given four switches and four attribute
 * values. Each row of the data function sets the switches and values separately, so a part that is
 * switched off can be told from one that is empty or absent. The test builds a room from the row
 * and compares both ways of getting the line, into a given string and as a returned one, with the
 * same expected text.
 */
#include "document/list_line.h"
#include "support/test_main.h"

#include <QtTest>

using namespace vorsel;

class ListLineTest : public QObject
{
    Q_OBJECT

private slots:
    void line_data();
    void line();
};

void ListLineTest::line_data()
{
    QTest::addColumn<bool>("showNumber");
    QTest::addColumn<bool>("showName");
    QTest::addColumn<bool>("showDescription");
    QTest::addColumn<bool>("showPerson");
    // A null text leaves the attribute out of the element.
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("expected");

    // The text e is empty but not null, so it yields an attribute with an empty value; QString()
    // yields none.
    const QString n = "12", a = "Desk", d = "oak", p = "Smith", e = "";
    QTest::newRow("defaults") << true << true << true << false << n << a << d << p << "12 Desk (oak)";
    QTest::newRow("all four") << true << true << true << true << n << a << d << p << "12 Desk (oak) - Smith";
    QTest::newRow("name, person") << false << true << false << true << n << a << d << p << "Desk - Smith";
    QTest::newRow("description only") << false << false << true << false << n << a << d << p << "(oak)";
    QTest::newRow("person only") << false << false << false << true << n << a << d << p << "- Smith";
    QTest::newRow("none") << false << false << false << false << n << a << d << p << "";
    // Empty number and name add nothing, a shown description keeps its brackets, and the person
    // adds a space but no dash.
    QTest::newRow("all four, all empty") << true << true << true << true << e << e << e << e << "() ";
    QTest::newRow("all four, all absent")
        << true << true << true << true << QString() << QString() << QString() << QString() << "() ";
    QTest::newRow("defaults, empty description") << true << true << true << false << n << a << e << p << "12 Desk ()";
    QTest::newRow("number, person; empty person") << true << false << false << true << n << a << d << e << "12 ";
    QTest::newRow("person only, empty person") << false << false << false << true << n << a << d << e << "";
    QTest::newRow("defaults, empty number") << true << true << true << false << e << a << d << p << "Desk (oak)";
    QTest::newRow("number, name; empty number") << true << true << false << false << e << a << d << p << "Desk";
    // "12", then a space and the empty name, then a space and "- Smith": hence two spaces.
    QTest::newRow("empty name after a number, both spaces")
        << true << true << false << true << n << e << d << p << "12  - Smith";
    QTest::newRow("Cyrillic") << true << true << true << true << "101"
                              << "Стол"
                              << "дуб"
                              << "Иванов"
                              << "101 Стол (дуб) - Иванов";
}

void ListLineTest::line()
{
    QFETCH(bool, showNumber);
    QFETCH(bool, showName);
    QFETCH(bool, showDescription);
    QFETCH(bool, showPerson);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, person);
    QFETCH(QString, expected);

    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    const Element room = database.appendRoom(1);
    const QString values[] = {number, name, description, person};
    for (int i = 0; i < 4; ++i) {
        // Must be isNull and not isEmpty, or the empty rows would turn into absent ones.
        if (!values[i].isNull())
            database.setAttribute(room, kAllAttributes[i], values[i].toStdString());
    }

    const ListLineOptions options{showNumber, showName, showDescription, showPerson};
    // Filled beforehand to show that the old text is replaced, even where the expected line is
    // empty.
    std::string lineText = "left over from the previous line";
    const std::string& built = buildListLine(options, room, lineText);
    // Compares addresses: the returned reference must be the caller's own string.
    QCOMPARE(&built, &lineText);
    QCOMPARE(QString::fromStdString(lineText), expected);
    QCOMPARE(QString::fromStdString(listLine(options, room)), expected);
}

VORSEL_TEST_GUILESS_MAIN(ListLineTest)
#include "list_line_test.moc"
