/*
 * Tests the import of spreadsheet rows into the inventory in its two stages: planImport compares a
 * CSV table with the database and puts each row into a group without changing anything, and
 * applyImport then carries out the selected rows. Databases are mostly written in a compact
 * notation: rooms parted by |, a colon before the items, items parted by semicolons, and number,
 * name, description and person parted by commas. A plan fits only the database state it was made
 * from, so no edit may come between planning and applying. Further tests cover dropped leading
 * zeros, progress and cancelling.
 */
#include "csv/csv_export.h"
#include "csv/csv_reader.h"
#include "spreadsheet/import_plan.h"
#include "support/csv_texts.h"
#include "support/inventory_notation.h"
#include "support/test_main.h"

#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// A row of the plan as "row:group", with what changes in brackets.
QString described(const ImportRow& row)
{
    // Indexed by the enum's integer value, so this list must follow the order of ImportGroup, and
    // the next one that of ImportRefusal.
    static const char* const groups[] = {"new", "changed", "identical", "same", "refused"};
    static const char* const refusals[] = {"",         "fields",         "character",    "no number", "no name",
                                           "repeated", "no room number", "no room name", "ambiguous", "room ambiguous"};
    static const char* const attributes[] = {"number", "name", "description", "person"};
    QStringList what;
    for (int a = 0; a < 4; ++a) {
        // Bit a stands for attribute a: 1 number, 2 name, 4 description, 8 person. An itemChanges
        // of 12 gives "description person".
        if (row.roomChanges & (1 << a))
            what << QStringLiteral("room %1").arg(QLatin1String(attributes[a]));
    }
    for (int a = 0; a < 4; ++a) {
        if (row.itemChanges & (1 << a))
            what << QLatin1String(attributes[a]);
    }
    // The order of these parts is fixed, as the expected texts are compared whole: room changes,
    // item changes, move, added room, refusal.
    if (row.move)
        what << QStringLiteral("move");
    if (row.addsRoom)
        what << QStringLiteral("adds room");
    if (row.refusal != ImportRefusal::None)
        what << QLatin1String(refusals[int(row.refusal)]);
    QString text = QStringLiteral("%1:%2").arg(row.number).arg(QLatin1String(groups[int(row.group)]));
    if (!what.isEmpty())
        text += QStringLiteral("[%1]").arg(what.join(QLatin1Char(' ')));
    return text;
}

QStringList described(const ImportPlan& plan)
{
    QStringList rows;
    for (const ImportRow& row : plan.rows())
        rows << described(row);
    return rows;
}

ImportPlan planned(const InventoryDatabase& database, const QByteArray& file)
{
    return planImport(database, readCsv(file.toStdString()));
}

} // namespace

class ImportPlanTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsFallIntoGroups_data();
    void rowsFallIntoGroups();
    void zerosDroppedBySpreadsheetsAreTheSameItems();
    void untickedRowsChangeNothing();
    void aChangedDatabaseOrAWrongSelectionIsRefused();
    void progressReportsAndCancels();
};

void ImportPlanTest::rowsFallIntoGroups_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("after");

    // Rows are numbered as in the file with the header as row 1, so the first plan row is 2. Item
    // 5 has no row and stays, and the new item 3 is appended after it.
    QTest::newRow("new, changed and identical; items the file lacks stay")
        << ru("101,Класс,,Иванов:1,Стол,дуб,Петров;2,Стул,,;5,Доска,,")
        << kRussianHeader
            + "101;Класс;;Иванов;1;Стол;бук;Сидоров\r\n101;Класс;;Иванов;2;Стул;;\r\n"
              "101;Класс;;Иванов;3;Шкаф;;\r\n"
        << QStringList{"2:changed[description person]", "3:identical", "4:new"}
        << ru("101,Класс,,Иванов:1,Стол,бук,Сидоров;2,Стул,,;5,Доска,,;3,Шкаф,,");
    // Item 1 leaves room 101 for the end of room 102. Room 103 does not exist yet, so the row that
    // moves item 2 also creates it.
    QTest::newRow("a room change is a move, into a new room too")
        << ru("101,A,,:1,Стол,,;2,Стул,,;3,Шкаф,,|102,B,,:4,Парта,,")
        << kRussianHeader + "102;B;;;1;Стол;;\r\n103;C;;;2;Стул;новый;\r\n101;A;;;3;Шкаф;;\r\n"
        << QStringList{"2:changed[move]", "3:changed[description move adds room]", "4:identical"}
        << ru("101,A,,:3,Шкаф,,|102,B,,:4,Парта,,;1,Стол,,|103,C,,:2,Стул,новый,");
    // 101360001 finds 0101360001 and is grouped as same when it changes something, identical when
    // not. Zeros count as dropped only at the very start of a number: ИН-1 does not find ИН-01 and
    // becomes a new item.
    QTest::newRow("a number without its leading zeros is the same item, which keeps its number")
        << ru("1,A,,:0101360001,Стол,,;0101360002,Стул,,;ИН-01,Шкаф,,")
        << kRussianHeader + "1;A;;;101360001;Стол;новое;\r\n1;A;;;101360002;Стул;;\r\n1;A;;;ИН-1;Шкаф;;\r\n"
        << QStringList{"2:same[description]", "3:identical", "4:new"}
        << ru("1,A,,:0101360001,Стол,новое,;0101360002,Стул,,;ИН-01,Шкаф,,;ИН-1,Шкаф,,");
    // Number 7 exists twice, so even an exact match is ambiguous. 8 fits 08 and 008 but neither
    // exactly; 008 fits one of them exactly, and that settles it.
    QTest::newRow("rows against a duplicate in the database")
        << ru("1,A,,:7,Стол,,|2,B,,:7,Копия,,;08,X,,;008,Y,,")
        << kRussianHeader + "1;A;;;7;Стол;;\r\n1;A;;;0007;Стол;;\r\n2;B;;;8;X;;\r\n2;B;;;008;Y;новое;\r\n"
        << QStringList{"2:refused[ambiguous]", "3:refused[ambiguous]", "4:refused[ambiguous]", "5:changed[description]"}
        << ru("1,A,,:7,Стол,,|2,B,,:7,Копия,,;08,X,,;008,Y,новое,");
    QTest::newRow("two rows for one item: the later is refused")
        << ru("1,A,,:7,Стол,,") << kRussianHeader + "1;A;;;7;Стол X;;\r\n1;A;;;07;Стол Y;;\r\n1;A;;;9;Z;;\r\n"
        << QStringList{"2:changed[name]", "3:refused[repeated]", "4:new"} << ru("1,A,,:7,Стол X,,;9,Z,,");
    // Rows with empty item cells describe a room alone. The last row finds room 2 already planned
    // by the one before it and so has nothing left to do.
    QTest::newRow("rooms alone: changed and new")
        << ru("1,A,,:7,Стол,,") << kRussianHeader + "1;Новое;есть;;;;;\r\n2;B;;;;;;\r\n2;B;;;;;;\r\n"
        << QStringList{"2:changed[room name room description]", "3:new[adds room]", "4:identical"}
        << ru("1,Новое,есть,:7,Стол,,|2,B,,");
    // The file has no column for the item's description, nor for the room's other attributes, so
    // дуб, A, d and p survive instead of being emptied.
    QTest::newRow("a column the file lacks keeps its attribute")
        << ru("1,A,d,p:7,Стол,дуб,Петров")
        << QByteArray("Room number;Inventory number;Name;Responsible\r\n1;7;Стул;Петров\r\n")
        << QStringList{"2:changed[name]"} << ru("1,A,d,p:7,Стул,дуб,Петров");
    // Each row is judged against the state the earlier rows would leave, so the second sees the
    // room as Зал and records a changed name.
    QTest::newRow("a new room with differing rows takes the first row's attributes, later rows change them")
        << QString() << kRussianHeader + "5;Зал;;;1;Стол;;\r\n5;Зал большой;;;2;Стул;;\r\n"
        << QStringList{"2:new[adds room]", "3:new[room name]"} << ru("5,Зал большой,,:1,Стол,,;2,Стул,,");
    // Room 3 is only planned when 03 arrives, yet the number is matched the same way against
    // planned rooms.
    QTest::newRow("a room number without its leading zeros is that room, which keeps its number")
        << ru("001,Кабинет,,:0101360001,Стол,,|002,Зал,,:0101360002,Стул,,")
        << kRussianHeader
            + "1;Кабинет;;;101360001;Стол;;\r\n2;Зал;;;101360002;Стул;новое;\r\n1;Кабинет;;;;;;\r\n"
              "3;Новый;;;;;;\r\n03;Новый;;;5;Мяч;;\r\n"
        << QStringList{"2:identical", "3:same[description]", "4:identical", "5:new[adds room]", "6:new"}
        << ru("001,Кабинет,,:0101360001,Стол,,|002,Зал,,:0101360002,Стул,новое,|3,Новый,,:5,Мяч,,");
    // 1 matches the third room exactly and wins over 01 and 001; 0001 matches none exactly and
    // three without zeros.
    QTest::newRow("a room number that fits several rooms only without zeros is refused")
        << ru("01,A,,|001,B,,|1,C,,") << kRussianHeader + "1;C;;;;;;\r\n0001;A;;;7;Стол;;\r\n"
        << QStringList{"2:identical", "3:refused[room ambiguous]"} << ru("01,A,,|001,B,,|1,C,,");
    // Spaces, a no-break space, a tab, an em space and an ideographic space.
    QTest::newRow("cells of blanks alone are empty")
        << ru("1,A,,:7,Стол,,")
        << kRussianHeader
            + "   ;  ;;;;;;\r\n\xc2\xa0;A;;;8;Стул;;\r\n1;\xe3\x80\x80;;;8;Стул;;\r\n1;A;;;\t ;Стул;;\r\n"
              "1;A;;;8; \xe2\x80\x83;;\r\n1;A;;; ; ;  ;\r\n"
        << QStringList{"2:refused[no room number]", "3:refused[no room number]", "4:refused[no room name]",
                       "5:refused[no number]",      "6:refused[no name]",        "7:identical"}
        << ru("1,A,,:7,Стол,,");
    // The first row points at the existing item 7 but leaves its name empty, and must not blank
    // the name Стол.
    QTest::newRow("refused rows change nothing")
        << ru("1,A,,:7,Стол,,") << kRussianHeader + "1;A;;;7;;;\r\n;A;;;8;Стул;;\r\n"
        << QStringList{"2:refused[no name]", "3:refused[no room number]"} << ru("1,A,,:7,Стол,,");
}

void ImportPlanTest::rowsFallIntoGroups()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    QFETCH(QString, after);
    InventoryDatabase database;
    fillFromNotation(database, before);
    // The change counter shows that planning leaves the database untouched.
    const std::uint64_t changes = database.changeCount();
    const ImportPlan plan = planned(database, file);
    QCOMPARE(database.changeCount(), changes);
    QCOMPARE(described(plan), rows);
    int counted = 0;
    // The group counts must add up to the number of rows, so a row that falls outside the groups
    // is noticed.
    for (int g = 0; g < kImportGroupCount; ++g)
        counted += plan.count(ImportGroup(g));
    QCOMPARE(counted, rows.size());
    applyImport(database, plan, plan.defaultSelection());
    QCOMPARE(notationOf(database), after);
    // The tree stays one that loads again.
    InventoryDatabase reloaded;
    reloaded.loadFromBuffer(database.serialize());
    QCOMPARE(notationOf(reloaded), after);
}

void ImportPlanTest::zerosDroppedBySpreadsheetsAreTheSameItems()
{
    // 30 rooms of 20 items with ten-digit numbers that start with a zero, as a school keeps them.
    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    for (int r = 1; r <= 30; ++r) {
        const Element room = database.appendRoom(r);
        database.setAttribute(room, Attribute::Number, std::to_string(100 + r));
        database.setAttribute(room, Attribute::Name, "Кабинет " + std::to_string(r));
        for (int i = 1; i <= 20; ++i) {
            const Element item = database.appendItem(r, i);
            // Room 1 item 1 gets 101360000 + 100 + 1 = 101360101 with a zero put in front, so
            // 0101360101. The numbers stay distinct because i stays below 100.
            database.setAttribute(item, Attribute::Number, std::to_string(101360000 + r * 100 + i).insert(0, "0"));
            database.setAttribute(item, Attribute::Name, "Стол");
            database.setAttribute(item, Attribute::Description, "дуб");
            database.setAttribute(item, Attribute::Person, "Иванов");
        }
    }
    // The export as a spreadsheet saves it again: numbers without their zeros, commas, no byte order mark, two cells
    // edited and two rows added.
    QString exported = QString::fromStdString(csvText(database, CsvLanguage::Russian));
    exported.remove(QChar(0xFEFF));
    QStringList lines = exported.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i) {
        // A plain split works because none of the cells written above holds a semicolon, quote or
        // line break.
        QStringList fields = lines[i].split(QLatin1Char(';'));
        // Going through an integer drops the zero: 0101360101 becomes 101360101.
        fields[4] = QString::number(fields[4].toLongLong());
        if (i == 6) // row 7
            fields[6] = ru("бук");
        // Index 0 is the header, so index 399 is the 399th item: 19 full rooms make 380, which
        // leaves item 19 of room 20, checked below.
        if (i == 399) // row 400
            fields[7] = ru("Петров");
        lines[i] = fields.join(QLatin1Char(','));
    }
    lines[0].replace(QLatin1Char(';'), QLatin1Char(','));
    lines << ru("101,Кабинет 1,,,555,Шкаф,новый,Петров") << ru("131,Кабинет 31,,,556,Стул,,");
    const QByteArray file = lines.join(QLatin1Char('\n')).toUtf8() + '\n';

    const ImportPlan plan = planned(database, file);
    QCOMPARE(plan.count(ImportGroup::New), 2);
    // Only the two rows that change something are in doubt; the others change nothing and say so.
    QCOMPARE(plan.count(ImportGroup::SameItem), 2);
    // The 600 exported rows less the two edited ones.
    QCOMPARE(plan.count(ImportGroup::Identical), 598);
    QCOMPARE(plan.count(ImportGroup::Changed), 0);
    QCOMPARE(plan.count(ImportGroup::Refused), 0);
    // Index 0 is row 2 of the file, so index 5 is row 7.
    QCOMPARE(described(plan.rows()[5]), QStringLiteral("7:same[description]"));
    QCOMPARE(described(plan.rows()[398]), QStringLiteral("400:same[person]"));

    const ImportSummary summary = applyImport(database, plan, plan.defaultSelection());
    QCOMPARE(summary.itemsAdded, 2);
    QCOMPARE(summary.itemsChanged, 2);
    QCOMPARE(summary.roomsAdded, 1);
    QCOMPARE(summary.itemsMoved, 0);
    int items = 0;
    for (Element room : database.existingPositionalChildren(database.root(), "room")) {
        for (Element item : database.existingPositionalChildren(room, "object")) {
            ++items;
            const std::string number = InventoryDatabase::attribute(item, Attribute::Number);
            // The stored numbers must have kept their zeros; the two added items are the
            // exceptions.
            QVERIFY2(number[0] == '0' || number == "555" || number == "556", number.c_str());
        }
    }
    QCOMPARE(items, 602);
    QCOMPARE(InventoryDatabase::attribute(database.item(1, 6), Attribute::Description), std::string("бук"));
    QCOMPARE(InventoryDatabase::attribute(database.item(20, 19), Attribute::Person), std::string("Петров"));
    QCOMPARE(InventoryDatabase::attribute(database.item(1, 21), Attribute::Number), std::string("555"));
    QCOMPARE(InventoryDatabase::attribute(database.room(31), Attribute::Number), std::string("131"));
}

void ImportPlanTest::untickedRowsChangeNothing()
{
    InventoryDatabase database;
    fillFromNotation(database, ru("1,A,,:1,Стол,,;2,Стул,,|2,B,,"));
    const ImportPlan plan = planned(database,
                                    kRussianHeader
                                        + "1;A;;;1;Стол;бук;\r\n2;B;;;2;Стул;;\r\n3;C;;;3;Шкаф;;\r\n"
                                          "3;C;;;4;Парта;;\r\n1;A;;;01;Стол;;\r\n");
    QCOMPARE(
        described(plan),
        (QStringList{"2:changed[description]", "3:changed[move]", "4:new[adds room]", "5:new", "6:refused[repeated]"}));
    std::vector<bool> selection = plan.defaultSelection();
    // The default ticks every row here except the refused one: 01 is item 1 again, which the first
    // row already uses.
    QCOMPARE(selection, (std::vector<bool>{true, true, true, true, false}));
    // Unticked: the change, the move and the row that would have added room 3; the next row adds it instead.
    selection[0] = selection[1] = selection[2] = false;
    const ImportSummary summary = applyImport(database, plan, selection);
    QCOMPARE(notationOf(database), ru("1,A,,:1,Стол,,;2,Стул,,|2,B,,|3,C,,:4,Парта,,"));
    QCOMPARE(summary.roomsAdded, 1);
    QCOMPARE(summary.itemsAdded, 1);
    QCOMPARE(summary.itemsChanged + summary.itemsMoved + summary.roomsChanged, 0);
}

void ImportPlanTest::aChangedDatabaseOrAWrongSelectionIsRefused()
{
    InventoryDatabase database;
    fillFromNotation(database, ru("1,A,,:1,Стол,,"));
    const ImportPlan plan = planned(database, kRussianHeader + "1;A;;;2;Стул;;\r\n");
    // The plan has one row and the selection none, so the sizes do not match.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, applyImport(database, plan, {}));
    // This edit after planning makes the plan out of date. The refusal has to come before the
    // first write, as the unchanged text and counter show.
    database.setAttribute(database.item(1, 1), Attribute::Name, "Другое");
    const QString before = notationOf(database);
    const std::uint64_t changes = database.changeCount();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, applyImport(database, plan, plan.defaultSelection()));
    QCOMPARE(notationOf(database), before);
    QCOMPARE(database.changeCount(), changes);
}

void ImportPlanTest::progressReportsAndCancels()
{
    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    QByteArray file = kRussianHeader;
    for (int i = 0; i < 20000; ++i)
        file += "1;A;;;" + QByteArray::number(i) + ";x;;\r\n";
    // The table is read once and shared by both planImport calls.
    const std::shared_ptr<const SheetTable> table = readCsv(file.toStdString());
    qint64 last = -1;
    qint64 total = 0;
    // Only the last report is kept: it must say that all 20000 rows are done.
    planImport(database, table, [&](qint64 done, qint64 all) {
        last = done;
        total = all;
        return true;
    });
    QCOMPARE(last, qint64(20000));
    QCOMPARE(total, qint64(20000));
    // A callback that returns false ends the work with SpreadsheetCancelled instead of a partial
    // plan.
    QVERIFY_THROWS_EXCEPTION(SpreadsheetCancelled, planImport(database, table, [](qint64, qint64) { return false; }));
    // 5 MiB of line breaks lengthen the text; readCsv must ask its callback at least once while
    // reading it.
    QVERIFY_THROWS_EXCEPTION(
        SpreadsheetCancelled,
        readCsv(std::string(file.constData(), file.size()) + std::string(std::size_t(5) << 20, '\n'),
                [](qint64, qint64) { return false; }));
}

VORSEL_TEST_GUILESS_MAIN(ImportPlanTest)
#include "import_plan_test.moc"
