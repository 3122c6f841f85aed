// The stocktake's list worked out from scans: sequences of scans, ticks, undos and the finish against the states and
// counts they leave; what the stocktake keeps after each step; and the list worked out again after the database
// changed.

#include "stocktaking/stocktake_fixture.h"
#include "support/test_main.h"

#include "move/item_moves.h"
#include "stocktaking/stocktake_check.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Room order is kept from the argument list, and it matters: Run starts by checking the first of
// check->rooms(), so {"101", "102"} begins in 101. The scope's kind is left at its default, which
// the room tests rely on.
StocktakeScope roomsScope(std::initializer_list<const char*> numbers)
{
    StocktakeScope scope;
    for (const char* number : numbers)
        scope.rooms.push_back(schoolRoom(number));
    return scope;
}

// Sets no rooms, so the room Run begins in has to come from check->rooms(), not from the scope.
StocktakeScope personScope(const char* person)
{
    StocktakeScope scope;
    scope.kind = StocktakeScope::Kind::Person;
    scope.person = person;
    return scope;
}

// Joins a database, a check over it and a persist callback that records instead of writing to
// disk. The callback captures this, so a Run must stay at the address where it was built.
struct Run
{
    InventoryDatabase database;
    Stocktake kept; // what persist was last given
    // Counts successful writes. The constructor's own choice of a room is already one of them, so
    // a test takes a baseline first and compares against that.
    int persisted = 0;
    bool failWrites = false;
    // Declared last so that it is destroyed first, while the database and the members its callback
    // touches still exist.
    std::unique_ptr<StocktakeCheck> check;

    // Loads the database before building the check over it, then picks the first room through
    // setCheckedRoom. That goes through persist, so kept already holds the scope and the room
    // before the first step. The "nothing scanned" row needs this, because it rebuilds the check
    // from kept.
    explicit Run(const StocktakeScope& scope, const char* xml = kSchool)
    {
        database.loadFromBuffer(xml);
        Stocktake stocktake;
        stocktake.scope = scope;
        check = std::make_unique<StocktakeCheck>(database, stocktake, [this](const Stocktake& changed) {
            // Throws before anything is recorded, so a failed write leaves kept and persisted as
            // they were, like a file that was not replaced.
            if (failWrites)
                throw std::runtime_error("disk full");
            kept = changed;
            ++persisted;
        });
        // front() needs at least one room. With none, nothing is persisted here and kept stays a
        // default Stocktake.
        if (!check->rooms().empty())
            check->setCheckedRoom(check->rooms().front());
    }

    // Gives the line's index in the present list, or -1 if no line has an item of that number. An
    // index goes out of date once the list changes, so callers look it up again for each tick.
    int lineOf(const std::string& number) const
    {
        for (int i = 0; i < int(check->lines().size()); ++i) {
            const StocktakeLine& line = check->lines()[i];
            // A surplus number has a line without an item, so the item is tested before its
            // attribute is read. Such a line cannot be found by this method.
            if (line.item && number == line.item.attribute("number").value())
                return i;
        }
        return -1;
    }

    // "NUMBER" scans, "!NUMBER" ticks that item's line by hand, "@ROOM" checks another room, "undo", "finish".
    ScanOutcome::Kind step(const QString& operation, int index)
    {
        // The step's index goes into the seconds, so the steps of a sequence get different, rising
        // times: index 0 gives 10:00:10 and index 1 gives 10:00:11. Starting at 10 makes padding
        // unnecessary.
        const std::string time = "2024-03-01T10:00:" + std::to_string(10 + index) + ".000+03:00";
        // The bool is mapped onto the outcome type so that one table column can hold the result of
        // any operation: Found means a scan was taken back, Empty that there was nothing to undo
        // or the stocktake was finished.
        if (operation == QLatin1String("undo"))
            return check->undoLastScan() ? ScanOutcome::Kind::Found : ScanOutcome::Kind::Empty;
        // finish and "@ROOM" return Empty whatever they did, so their effect has to be read from
        // the lines, the counts or the kept stocktake.
        if (operation == QLatin1String("finish")) {
            check->finish(time);
            return ScanOutcome::Kind::Empty;
        }
        if (operation.startsWith(QLatin1Char('!')))
            return check->tick(lineOf(operation.mid(1).toStdString()), time) ? ScanOutcome::Kind::Found
                                                                             : ScanOutcome::Kind::Empty;
        if (operation.startsWith(QLatin1Char('@'))) {
            check->setCheckedRoom(check->resolveRoom(schoolRoom(operation.mid(1).toStdString())));
            return ScanOutcome::Kind::Empty;
        }
        // What matched no prefix or word is scanned exactly as written, so " 1001" reaches scan
        // with its leading space.
        return check->scan(operation.toStdString(), time).kind;
    }
};

} // namespace

// The test tables carry these types through QVariant, which needs them declared as metatypes. The
// macro specializes a Qt template, so it stands outside the anonymous namespace and before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(StocktakeScope)
Q_DECLARE_METATYPE(ScanOutcome::Kind)

class StocktakeCheckTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its table by the _data suffix and runs the slot once per row, so
    // the two must be renamed together.
    void scanSequences_data();
    void scanSequences();
    void keptStocktakeFollowsEveryStep();
    void failedWriteTakesTheChangeBack_data();
    void failedWriteTakesTheChangeBack();
    void nextChangeWritesTheOneBefore();
    void listFollowsTheDatabase();
    void manyItemsAreFoundByNumber();
};

void StocktakeCheckTest::scanSequences_data()
{
    // Each row gives a scope, the operations, the outcome of the last one, and the list and counts
    // they leave. A line reads NUMBER:STATE, with "-" for not found yet. The counts are not found
    // yet, found, found in another room, surplus and missing, so "2/1/0/0/0" is one item found and
    // two still to find.
    QTest::addColumn<StocktakeScope>("scope");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<ScanOutcome::Kind>("lastOutcome");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("counts");

    using K = ScanOutcome::Kind;
    const StocktakeScope room101 = roomsScope({"101"});
    QTest::newRow("nothing scanned") << room101 << QStringList{} << K::Empty << "1001:- 1002:- INV-7:-"
                                     << "3/0/0/0/0";
    QTest::newRow("found") << room101 << QStringList{"1001"} << K::Found << "1001:found 1002:- INV-7:-"
                           << "2/1/0/0/0";
    // An item from outside the scope is added at the end of the list and does not lower the first
    // count: three are still to find, and one is in another room.
    QTest::newRow("item of another room")
        << room101 << QStringList{"2001"} << K::FoundInAnotherRoom << "1001:- 1002:- INV-7:- 2001:other"
        << "3/0/1/0/0";
    QTest::newRow("unknown number") << room101 << QStringList{"X-1"} << K::Surplus
                                    << "1001:- 1002:- INV-7:- X-1:surplus"
                                    << "3/0/0/1/0";
    // The outcome column holds only the last step's result. The repeated 1001 gives Duplicate and
    // changes neither the lines nor the counts.
    QTest::newRow("second scan not counted")
        << room101 << QStringList{"1001", "1002", "1001"} << K::Duplicate << "1001:found 1002:found INV-7:-"
        << "1/2/0/0/0";
    QTest::newRow("unknown number twice")
        << room101 << QStringList{"X-1", "X-1"} << K::Duplicate << "1001:- 1002:- INV-7:- X-1:surplus"
        << "3/0/0/1/0";
    QTest::newRow("undo last scan") << room101 << QStringList{"1001", "1002", "undo"} << K::Found
                                    << "1001:found 1002:- INV-7:-"
                                    << "2/1/0/0/0";
    QTest::newRow("undo a surplus number")
        << room101 << QStringList{"1001", "X-1", "undo"} << K::Found << "1001:found 1002:- INV-7:-"
        << "2/1/0/0/0";
    // Undo goes back one scan at a time: the first removes the 2001 line, the second returns 1001
    // to not found.
    QTest::newRow("undo twice") << room101 << QStringList{"1001", "2001", "undo", "undo"} << K::Found
                                << "1001:- 1002:- INV-7:-"
                                << "3/0/0/0/0";
    QTest::newRow("undo with nothing scanned") << room101 << QStringList{"undo"} << K::Empty << "1001:- 1002:- INV-7:-"
                                               << "3/0/0/0/0";
    QTest::newRow("scan again after undo")
        << room101 << QStringList{"1001", "undo", "1001"} << K::Found << "1001:found 1002:- INV-7:-"
        << "2/1/0/0/0";
    // An item ticked by hand shows as "hand" but counts as found.
    QTest::newRow("by hand") << room101 << QStringList{"!1002"} << K::Found << "1001:- 1002:hand INV-7:-"
                             << "2/1/0/0/0";
    // The first mark wins: a later scan is a Duplicate and the line stays "hand". In the next row,
    // a tick on a scanned line is refused and the line stays "found".
    QTest::newRow("by hand, then scanned")
        << room101 << QStringList{"!1002", "1002"} << K::Duplicate << "1001:- 1002:hand INV-7:-"
        << "2/1/0/0/0";
    QTest::newRow("scanned, then by hand")
        << room101 << QStringList{"1002", "!1002"} << K::Empty << "1001:- 1002:found INV-7:-"
        << "2/1/0/0/0";
    QTest::newRow("by hand taken back") << room101 << QStringList{"!1002", "undo"} << K::Found
                                        << "1001:- 1002:- INV-7:-"
                                        << "3/0/0/0/0";
    // 2001 has a line after its scan, so the tick is given a real index, and it is still refused
    // because the item is outside the scope.
    QTest::newRow("by hand only for the scope's items")
        << room101 << QStringList{"2001", "!2001"} << K::Empty << "1001:- 1002:- INV-7:- 2001:other"
        << "3/0/1/0/0";
    // Finishing turns what is still to find into missing: 1002 and INV-7 make the last count 2 and
    // the first 0. Found and surplus lines keep their state.
    QTest::newRow("finish") << room101 << QStringList{"1001", "X-1", "finish"} << K::Empty
                            << "1001:found 1002:missing INV-7:missing X-1:surplus"
                            << "0/1/0/1/2";
    // After the finish a scan answers Finished and leaves 1001 missing; undo and tick in the rows
    // below are refused too.
    QTest::newRow("no scan after finish")
        << room101 << QStringList{"finish", "1001"} << K::Finished << "1001:missing 1002:missing INV-7:missing"
        << "0/0/0/0/3";
    QTest::newRow("no undo after finish")
        << room101 << QStringList{"1001", "finish", "undo"} << K::Empty << "1001:found 1002:missing INV-7:missing"
        << "0/1/0/0/2";
    QTest::newRow("no tick after finish")
        << room101 << QStringList{"finish", "!1002"} << K::Empty << "1001:missing 1002:missing INV-7:missing"
        << "0/0/0/0/3";
    // On a Russian layout the keys I, N and V type Ш, Т and М, so this text is what a scanner
    // typing INV-7 would enter. The line carries the database's number, not the typed text.
    QTest::newRow("Latin label typed in the Russian layout")
        << room101 << QStringList{"ШТМ-7"} << K::Found << "1001:- 1002:- INV-7:found"
        << "2/1/0/0/0";
    // The opposite case: the keys for ЖУРНАЛ type :EHYFK on a Latin layout.
    QTest::newRow("Cyrillic label typed in the Latin layout")
        << room101 << QStringList{":EHYFK-1"} << K::FoundInAnotherRoom << "1001:- 1002:- INV-7:- ЖУРНАЛ-1:other"
        << "3/0/1/0/0";
    // Duplicates are recognised after the layout is repaired, so both texts count as INV-7.
    QTest::newRow("repaired number scanned twice")
        << room101 << QStringList{"INV-7", "ШТМ-7"} << K::Duplicate << "1001:- 1002:- INV-7:found"
        << "2/1/0/0/0";
    // Retyped in Latin this would be INV-8, which the database lacks, so the number stays surplus
    // as it was scanned.
    QTest::newRow("text that is no number in either layout")
        << room101 << QStringList{"ШТМ-8"} << K::Surplus << "1001:- 1002:- INV-7:- ШТМ-8:surplus"
        << "3/0/0/1/0";
    // Neither spaces nor letter case are folded. The double space in the expected text is the
    // separator followed by the number's own leading space.
    QTest::newRow("numbers are exact") << room101 << QStringList{" 1001", "inv-7"} << K::Surplus
                                       << "1001:- 1002:- INV-7:-  1001:surplus inv-7:surplus"
                                       << "3/0/0/2/0";

    const StocktakeScope both = roomsScope({"101", "102"});
    QTest::newRow("several rooms: in the room being checked")
        << both << QStringList{"1001", "@102", "2001"} << K::Found << "1001:found 1002:- INV-7:- 2001:found 2002:-"
        << "3/2/0/0/0";
    // Here 2001 belongs to the scope, so its own line changes and the first count falls from 5 to
    // 4. With room 101 alone, the same scan added a line and left that count untouched.
    QTest::newRow("several rooms: in the other one")
        << both << QStringList{"2001"} << K::FoundInAnotherRoom << "1001:- 1002:- INV-7:- 2001:other 2002:-"
        << "4/0/1/0/0";
    // A tick ignores which room is being checked: 2002 counts as found while 101 is checked, where
    // a scan would have put it in another room.
    QTest::newRow("several rooms: by hand in any room")
        << both << QStringList{"!2002"} << K::Found << "1001:- 1002:- INV-7:- 2001:- 2002:hand"
        << "4/1/0/0/0";
    // An item found in the wrong room is not missing. 2002 keeps "other", and the remaining three
    // of the five become missing.
    QTest::newRow("several rooms: finish") << both << QStringList{"1001", "2002", "finish"} << K::Empty
                                           << "1001:found 1002:missing INV-7:missing 2001:missing 2002:other"
                                           << "0/1/1/0/3";

    const StocktakeScope ivanov = personScope("Иванов");
    QTest::newRow("person: their items in every room") << ivanov << QStringList{} << K::Empty << "1001:- INV-7:- 2002:-"
                                                       << "3/0/0/0/0";
    QTest::newRow("person: found") << ivanov << QStringList{"INV-7"} << K::Found << "1001:- INV-7:found 2002:-"
                                   << "2/1/0/0/0";
    QTest::newRow("person: their item found in another room")
        << ivanov << QStringList{"2002"} << K::FoundInAnotherRoom << "1001:- INV-7:- 2002:other"
        << "2/0/1/0/0";
    // 1002 lies in its own room but is another person's, so it is neither listed nor kept. The
    // next row differs because 2001 is out of its room, and that is reported whoever's item it is.
    QTest::newRow("person: another's item in its own room is no part of it")
        << ivanov << QStringList{"1002"} << K::NotInStocktake << "1001:- INV-7:- 2002:-"
        << "3/0/0/0/0";
    QTest::newRow("person: another's item out of its room")
        << ivanov << QStringList{"2001"} << K::FoundInAnotherRoom << "1001:- INV-7:- 2002:- 2001:other"
        << "3/0/1/0/0";
    QTest::newRow("person: their rooms in turn")
        << ivanov << QStringList{"1001", "@102", "2002"} << K::Found << "1001:found INV-7:- 2002:found"
        << "1/2/0/0/0";
}

void StocktakeCheckTest::scanSequences()
{
    QFETCH(StocktakeScope, scope);
    QFETCH(QStringList, operations);
    QFETCH(ScanOutcome::Kind, lastOutcome);
    QFETCH(QString, lines);
    QFETCH(QString, counts);

    Run run(scope);
    // Stays Empty for the row without operations, which is the outcome that row expects.
    ScanOutcome::Kind outcome = ScanOutcome::Kind::Empty;
    for (int i = 0; i < operations.size(); ++i)
        outcome = run.step(operations[i], i);
    QCOMPARE(describeLines(*run.check), lines);
    QCOMPARE(describeCounts(*run.check), counts);
    QCOMPARE(outcome, lastOutcome);

    // The same list comes out of the stocktake as kept, over the same database: nothing lives only in the lines.
    StocktakeCheck again(run.database, run.kept, [](const Stocktake&) {});
    QCOMPARE(describeLines(again), lines);
    QCOMPARE(describeCounts(again), counts);
}

void StocktakeCheckTest::keptStocktakeFollowsEveryStep()
{
    Run run(roomsScope({"101", "102"}));
    // Choosing a room is persisted by itself, before any scan.
    QCOMPARE(run.kept.checkedRoom, std::optional<StocktakeRoom>(schoolRoom("101")));

    run.check->scan("1001", "2024-03-01T10:00:00.000+03:00");
    // Kept below as INV-7: the stocktake stores the repaired number, not the scanned text.
    run.check->scan("ШТМ-7", "2024-03-01T10:00:01.000+03:00");
    run.check->scan("X-1", "2024-03-01T10:00:02.000+03:00");
    run.check->scan("1001", "2024-03-01T10:00:03.000+03:00"); // not counted, not kept
    run.check->setCheckedRoom(run.check->resolveRoom(schoolRoom("102")));
    run.check->tick(run.lineOf("2002"), "2024-03-01T10:00:04.000+03:00");
    // 1002 belongs to 101 but turns up while 102 is checked. The scan keeps 102, the room where it
    // was found, with the OtherRoom verdict.
    run.check->scan("1002", "2024-03-01T10:00:05.000+03:00");

    const std::vector<StocktakeScan>& scans = run.kept.scans;
    // Five scans and one tick, less the repeated 1001, leave five entries. The size is checked
    // first because the loop below indexes up to 4.
    QCOMPARE(int(scans.size()), 5);
    const struct
    {
        const char* number;
        const char* time;
        bool byHand;
        StocktakeScan::Verdict verdict;
        const char* room;
    } expected[] = {
        {"1001", "2024-03-01T10:00:00.000+03:00", false, StocktakeScan::Verdict::Found, "101"},
        {"INV-7", "2024-03-01T10:00:01.000+03:00", false, StocktakeScan::Verdict::Found, "101"},
        {"X-1", "2024-03-01T10:00:02.000+03:00", false, StocktakeScan::Verdict::Surplus, "101"},
        {"2002", "2024-03-01T10:00:04.000+03:00", true, StocktakeScan::Verdict::Found, "102"},
        {"1002", "2024-03-01T10:00:05.000+03:00", false, StocktakeScan::Verdict::OtherRoom, "102"},
    };
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(scans[i].number, std::string(expected[i].number));
        QCOMPARE(scans[i].time, std::string(expected[i].time));
        QCOMPARE(scans[i].byHand, expected[i].byHand);
        QCOMPARE(scans[i].verdict, expected[i].verdict);
        QVERIFY(scans[i].room == schoolRoom(expected[i].room));
    }
    QCOMPARE(run.kept.checkedRoom, std::optional<StocktakeRoom>(schoolRoom("102")));

    run.check->finish("2024-03-01T11:00:00.000+03:00");
    QCOMPARE(run.kept.finished, std::string("2024-03-01T11:00:00.000+03:00"));
}

void StocktakeCheckTest::failedWriteTakesTheChangeBack_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("deferred");
    // Each step is tried with the write done at once and with it deferred, so six steps make
    // twelve rows. The suffix keeps the row names apart.
    for (const bool deferred : {false, true}) {
        const char* when = deferred ? ", shown before it is written" : "";
        QTest::addRow("scan%s", when) << QStringList{"1001"} << "1002" << deferred;
        QTest::addRow("surplus number%s", when) << QStringList{"1001"} << "X-1" << deferred;
        QTest::addRow("tick%s", when) << QStringList{"1001"} << "!1002" << deferred;
        // Scans two items first, so that the undo has something to take back and something left
        // behind.
        QTest::addRow("undo%s", when) << QStringList{"1001", "2001"} << "undo" << deferred;
        QTest::addRow("finish%s", when) << QStringList{"1001"} << "finish" << deferred;
        QTest::addRow("room being checked%s", when) << QStringList{"1001"} << "@102" << deferred;
    }
}

void StocktakeCheckTest::failedWriteTakesTheChangeBack()
{
    QFETCH(QStringList, before);
    QFETCH(QString, failing);
    QFETCH(bool, deferred);

    Run run(roomsScope({"101", "102"}));
    // Turned on only after Run has chosen its room, so that write has already gone through.
    run.check->setDeferredPersist(deferred);
    for (int i = 0; i < before.size(); ++i) {
        run.step(before[i], i);
        // Writes each preparatory step before the next, so the snapshots below describe a state
        // that is fully kept. Without deferring, nothing is waiting here.
        run.check->commit();
    }
    const QString lines = describeLines(*run.check);
    const QString counts = describeCounts(*run.check);
    const std::string kept = stocktakeText(run.kept);
    QCOMPARE(stocktakeText(run.check->stocktake()), kept);

    run.failWrites = true;
    if (deferred) {
        // The change shows at once, and is taken back when it cannot be written.
        run.step(failing, 99);
        QVERIFY(run.check->hasUncommittedChange());
        // Either may change: "@102" leaves the lines alone and alters only the checked room in the
        // stocktake's text.
        QVERIFY(describeLines(*run.check) != lines || stocktakeText(run.check->stocktake()) != kept);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run.check->commit());
        // A change that could not be written must not stay waiting, or the next step would try to
        // write it again.
        QVERIFY(!run.check->hasUncommittedChange());
    } else {
        // Without deferring, the write happens inside the step, so the exception comes out of the
        // step itself.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run.step(failing, 99));
    }
    QCOMPARE(describeLines(*run.check), lines);
    QCOMPARE(describeCounts(*run.check), counts);
    QCOMPARE(stocktakeText(run.check->stocktake()), kept);

    // And the same step works once the file can be written again.
    run.failWrites = false;
    // The repeated step also proves the rollback: had the failed scan of 1002 stayed behind, this
    // one would be a Duplicate, nothing would be written, and the last check would fail.
    run.step(failing, 99);
    run.check->commit();
    QCOMPARE(stocktakeText(run.check->stocktake()), stocktakeText(run.kept));
    QVERIFY(stocktakeText(run.kept) != kept);
}

void StocktakeCheckTest::nextChangeWritesTheOneBefore()
{
    Run run(roomsScope({"101"}));
    run.check->setDeferredPersist(true);
    // Taken after construction, because choosing the first room has already been written.
    const int before = run.persisted;
    run.step(QStringLiteral("1001"), 0);
    QCOMPARE(run.persisted, before);
    run.step(QStringLiteral("1002"), 1);
    // The second scan first writes the one that was waiting, so kept holds 1001 alone until the
    // commit adds 1002.
    QCOMPARE(run.persisted, before + 1);
    QCOMPARE(int(run.kept.scans.size()), 1);
    run.check->commit();
    QCOMPARE(int(run.kept.scans.size()), 2);
    // Nothing waits: a commit writes nothing.
    run.check->commit();
    QCOMPARE(run.persisted, before + 2);
}

void StocktakeCheckTest::listFollowsTheDatabase()
{
    Run run(roomsScope({"101"}));
    run.step(QStringLiteral("2001"), 0);
    run.step(QStringLiteral("1002"), 1);
    run.step(QStringLiteral("X-1"), 2);
    QCOMPARE(describeLines(*run.check), QStringLiteral("1001:- 1002:found INV-7:- 2001:other X-1:surplus"));

    // 2001 moved where it was found: it is one of the room's items now, and found.
    moveItem(run.database, 2, 1, 1);
    // A change in the database only marks the list as stale; the lines are worked out again in
    // refreshIfChanged.
    QVERIFY(run.check->isStale());
    run.check->refreshIfChanged();
    // The scan was kept with room 101, which is now the item's own room, so the state turns from
    // other to found without a new scan.
    QCOMPARE(describeLines(*run.check), QStringLiteral("1001:- 1002:found INV-7:- 2001:found X-1:surplus"));

    // X-1 added to the room: found too.
    const Element added = run.database.appendItem(1, run.database.itemCount(1) + 1);
    // The new item matches the kept scan through its number, so the surplus line gives way to an
    // item line that is already found.
    run.database.setAttribute(added, Attribute::Number, "X-1");
    run.database.setAttribute(added, Attribute::Name, "Лампа");
    run.check->refreshIfChanged();
    QCOMPARE(describeLines(*run.check), QStringLiteral("1001:- 1002:found INV-7:- 2001:found X-1:found"));

    // A scanned item deleted from the database is a number the database lacks.
    run.database.setAttribute(run.database.item(1, 2), Attribute::Number, "1002-old");
    run.check->refreshIfChanged();
    // Changing the number stands in for a deletion: the item under its new number is still to
    // find, while the scan of 1002 no longer matches anything and goes to the end as surplus.
    QCOMPARE(describeLines(*run.check), QStringLiteral("1001:- 1002-old:- INV-7:- 2001:found X-1:found 1002:surplus"));

    // A room renamed during the stocktake is still the room of its number.
    run.database.setAttribute(run.database.room(1), Attribute::Name, "Физика и астрономия");
    run.check->refreshIfChanged();
    QCOMPARE(describeLines(*run.check), QStringLiteral("1001:- 1002-old:- INV-7:- 2001:found X-1:found 1002:surplus"));
    // Still Found, so the room being checked was recognised after its name changed.
    QCOMPARE(run.check->scan("1001", "2024-03-01T10:00:30.000+03:00").kind, ScanOutcome::Kind::Found);

    // A database reloaded under the window (another program saved it) is read afresh.
    run.database.loadFromBuffer(kSchool);
    run.check->refreshIfChanged();
    // The scans live in the stocktake and outlast the reload: 2001 is back in its old room and so
    // "other" again, X-1 is surplus again, and 1001 stays found from the scan just above.
    QCOMPARE(describeLines(*run.check), QStringLiteral("1001:found 1002:found INV-7:- 2001:other X-1:surplus"));
}

void StocktakeCheckTest::manyItemsAreFoundByNumber()
{
    // Enough items that the index grows many times over, and numbers that differ in one character only.
    std::string xml = "<baza>";
    // Numbers are r * 1000 + i, unique because i stays below 1000: room 17 runs from N17001 to
    // N17250, among 10,000 items altogether.
    for (int r = 1; r <= 40; ++r) {
        xml += "<room" + std::to_string(r) + " number=\"" + std::to_string(r) + "\" name=\"\">";
        for (int i = 1; i <= 250; ++i)
            xml += "<object" + std::to_string(i) + " number=\"N" + std::to_string(r * 1000 + i) + "\"/>";
        xml += "</room" + std::to_string(r) + ">";
    }
    xml += "</baza>";
    StocktakeScope scope;
    // The name is empty to match the name="" written for the generated rooms.
    scope.rooms.push_back({"17", ""});
    Run run(scope, xml.c_str());
    QCOMPARE(int(run.check->lines().size()), 250);
    // Starting at 2 in steps of 3 reaches 17, the room being checked, so both outcomes occur. No
    // number is scanned twice, so no Duplicate can appear.
    for (int r = 2; r <= 40; r += 3) {
        for (int i = 1; i <= 250; i += 7) {
            const std::string number = "N" + std::to_string(r * 1000 + i);
            const ScanOutcome outcome = run.check->scan(number, "2024-03-01T10:00:00.000Z");
            QCOMPARE(outcome.item.attribute("number").value(), number.c_str());
            // Comparing the parent shows that the item came from its own room, not merely that
            // some number matched.
            QVERIFY(outcome.item.parent() == run.database.room(r));
            QCOMPARE(outcome.kind, r == 17 ? ScanOutcome::Kind::Found : ScanOutcome::Kind::FoundInAnotherRoom);
        }
    }
    // One past the last number of room 17, and one character away from the real N17250.
    QCOMPARE(run.check->scan("N17251", "2024-03-01T10:00:00.000Z").kind, ScanOutcome::Kind::Surplus);
}

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it.
VORSEL_TEST_GUILESS_MAIN(StocktakeCheckTest)
#include "stocktake_check_test.moc"
