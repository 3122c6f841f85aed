/*
 * Checks the wording of merge conflicts shown to a person, in Russian and in English. Conflicts
 * are built by hand with place and conflict, so no merge is run; each row of line_data pairs one
 * conflict with its two expected sentences, and line compares them to the letter. A separate test
 * covers the list as a whole, where conflicts beyond the listed ones are reduced to a closing
 * count.
 */
#include "merging/conflict_lines.h"
#include "support/test_main.h"

#include <QtTest>

using namespace vorsel;

namespace {

// Positions count from 1. An item of 0 stands for the room itself, and the line then prints the
// room's position: place(4, 0, "105") reads "position 4", while place(1, 2, "105") reads "position
// 2", that of the item within its room.
MergePlace place(int room, int item, const char* roomNumber)
{
    MergePlace result;
    result.room = room;
    result.item = item;
    result.roomNumber = roomNumber;
    return result;
}

// Fills a conflict in one expression, so that a row stays readable. An empty optional means that
// side has no value, which differs from an empty text; attribute is "" where the conflict is not
// about an attribute.
MergeConflict conflict(MergeElement element, MergeClash clash, MergeSubject subject, const char* number,
                       MergePlace mine, MergePlace theirs, const char* attribute, std::optional<std::string> mineValue,
                       std::optional<std::string> theirsValue)
{
    MergeConflict result;
    result.element = element;
    result.clash = clash;
    result.subject = subject;
    result.number = number;
    result.minePlace = std::move(mine);
    result.theirsPlace = std::move(theirs);
    result.attribute = attribute;
    result.mine = std::move(mineValue);
    result.theirs = std::move(theirsValue);
    return result;
}

} // namespace

// Needed for the MergeConflict column: Qt Test stores row values by meta type, and QFETCH reads
// them back the same way.
Q_DECLARE_METATYPE(MergeConflict)

class ConflictLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void unlistedConflictsAreCounted();
};

void ConflictLinesTest::line_data()
{
    // The column names must equal the variable names that line passes to QFETCH, as they are
    // looked up by text at run time.
    QTest::addColumn<MergeConflict>("conflict");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");

    const auto item = MergeElement::Item;
    const auto room = MergeElement::Room;
    // The two sides disagree on where the item stands (room position 1 or 3, item position 2 or
    // 1); the line gives the place from this version.
    QTest::newRow("attribute of an item changed on both sides")
        << conflict(item, MergeClash::BothChanged, MergeSubject::Attribute, "0101360099", place(1, 2, "105"),
                    place(3, 1, "105"), "description", "сосновый", "новый")
        << "Элемент «0101360099» (кабинет «105», позиция 2): описание — в этой версии «сосновый», в другой «новый»"
        << "Item \"0101360099\" (room \"105\", position 2): description is \"сосновый\" in this version and "
           "\"новый\" in the other";
    // An attribute without a wording of its own is printed under its raw name, "wing", after the
    // word attribute. The missing value reads "none" without quotes, so it cannot be mistaken for
    // a value spelled that way.
    QTest::newRow("foreign attribute removed here")
        << conflict(room, MergeClash::BothChanged, MergeSubject::Attribute, "105", place(4, 0, "105"),
                    place(1, 0, "105"), "wing", std::nullopt, "south")
        << "Кабинет «105» (позиция 4): атрибут «wing» — в этой версии нет, в другой «south»"
        << "Room \"105\" (position 4): attribute \"wing\" is none in this version and \"south\" in the other";
    QTest::newRow("moved to two rooms")
        << conflict(item, MergeClash::BothChanged, MergeSubject::Placement, "7", place(2, 2, "106"), place(3, 1, "107"),
                    "", "106", "107")
        << "Элемент «7» (кабинет «106», позиция 2): кабинет — в этой версии «106», в другой «107»"
        << "Item \"7\" (room \"106\", position 2): room is \"106\" in this version and \"107\" in the other";
    // The first value has 73 characters and is cut after 60: the 6 of "<note>" and 54 of the x,
    // then "…". The line break in the second becomes a space, keeping the conflict on one line.
    // "%2" and "%1" must come out as typed, which fails if the texts are filled in one after
    // another and inserted text is scanned again.
    QTest::newRow("long nested elements, a value that looks like a placeholder")
        << conflict(item, MergeClash::BothChanged, MergeSubject::Contents, "%2", place(1, 1, "105"), place(1, 1, "105"),
                    "", std::string("<note>") + std::string(60, 'x') + "</note>", "%1\nя")
        << "Элемент «%2» (кабинет «105», позиция 1): вложенные элементы — в этой версии «<note>"
            + QString(54, QLatin1Char('x')) + "…», в другой «%1 я»"
        << "Item \"%2\" (room \"105\", position 1): nested elements is \"<note>" + QString(54, QLatin1Char('x'))
            + "…\" in this version and \"%1 я\" in the other";
    // The deleted side has a default MergePlace and no value, so the line shows only the value
    // that remains.
    QTest::newRow("changed here, deleted there")
        << conflict(item, MergeClash::ChangedHereDeletedThere, MergeSubject::Attribute, "0101360100",
                    place(1, 2, "105"), MergePlace(), "person", "Смирнов", std::nullopt)
        << "Элемент «0101360100» (кабинет «105», позиция 2): изменён в этой версии (ответственный: «Смирнов»), "
           "удалён в другой"
        << "Item \"0101360100\" (room \"105\", position 2): changed in this version (responsible person: "
           "\"Смирнов\"), deleted in the other";
    // With no place on this side, the position has to come from the other version: 3.
    QTest::newRow("deleted here, changed there")
        << conflict(room, MergeClash::DeletedHereChangedThere, MergeSubject::Attribute, "107", MergePlace(),
                    place(3, 0, "107"), "name", std::nullopt, "Склад")
        << "Кабинет «107» (позиция 3): удалён в этой версии, изменён в другой (название: «Склад»)"
        << "Room \"107\" (position 3): deleted in this version, changed in the other (name: \"Склад\")";
    // The side that holds a value is the side that put the item into the room; here it is this
    // version, with room 107.
    QTest::newRow("put here into a room deleted there")
        << conflict(item, MergeClash::PlacedInDeletedRoom, MergeSubject::Placement, "5", place(3, 1, "107"),
                    place(1, 1, "105"), "", "107", std::nullopt)
        << "Элемент «5» (кабинет «107», позиция 1): помещён в этой версии в кабинет «107», удалённый в другой"
        << "Item \"5\" (room \"107\", position 1): put into room \"107\" in this version, which the other deleted";
    // The mirrored case: the value is on the other side, so the sentence names room 106, while the
    // place in brackets is still this version's, room 105.
    QTest::newRow("put there into a room deleted here")
        << conflict(item, MergeClash::PlacedInDeletedRoom, MergeSubject::Placement, "5", place(1, 2, "105"),
                    place(2, 2, "106"), "", std::nullopt, "106")
        << "Элемент «5» (кабинет «105», позиция 2): помещён в другой версии в кабинет «106», удалённый в этой"
        << "Item \"5\" (room \"105\", position 2): put into room \"106\" in the other version, which this one "
           "deleted";
    // Here the two values are the names of the items that share the number, each shown with its
    // own room and without a position.
    QTest::newRow("duplicate inventory number")
        << conflict(item, MergeClash::DuplicateNumber, MergeSubject::Element, "0101360300", place(1, 3, "105"),
                    place(2, 2, "106"), "", "Доска", "Мел")
        << "Инвентарный номер «0101360300» у двух разных элементов: «Доска» (кабинет «105») и «Мел» (кабинет «106»)"
        << "Inventory number \"0101360300\" is on two different items: \"Доска\" (room \"105\") and \"Мел\" (room "
           "\"106\")";
    // For unmatched elements the values are counts written as text, 3 here and 2 there, and the
    // places are not printed.
    QTest::newRow("rooms that cannot be matched")
        << conflict(room, MergeClash::Unmatched, MergeSubject::Element, "101", place(4, 0, "101"), place(4, 0, "101"),
                    "", "3", "2")
        << "Кабинеты с номером «101» нельзя сопоставить: в этой версии их 3, в другой 2"
        << "Rooms numbered \"101\" cannot be matched: 3 in this version, 2 in the other";
    QTest::newRow("items that cannot be matched")
        << conflict(item, MergeClash::Unmatched, MergeSubject::Element, "9", place(2, 1, "106"), place(1, 2, "105"), "",
                    "1", "2")
        << "Элементы с инвентарным номером «9» нельзя сопоставить: в этой версии их 1, в другой 2"
        << "Items with inventory number \"9\" cannot be matched: 1 in this version, 2 in the other";
}

// The fetched variable conflict hides the helper function of that name within this slot.
void ConflictLinesTest::line()
{
    QFETCH(MergeConflict, conflict);
    QFETCH(QString, russian);
    QFETCH(QString, english);

    QCOMPARE(QString::fromStdString(conflictLine(conflict, russianMessages())), russian);
    QCOMPARE(QString::fromStdString(conflictLine(conflict, englishMessages())), english);
}

void ConflictLinesTest::unlistedConflictsAreCounted()
{
    // The total is kept apart from the stored conflicts: 27 are counted but only kListedConflicts
    // are held. The closing line reports the remainder, 7, which fits a limit of 20.
    MergeOutcome outcome;
    outcome.conflicts.assign(kListedConflicts,
                             conflict(MergeElement::Room, MergeClash::BothChanged, MergeSubject::Attribute, "1",
                                      place(1, 0, "1"), place(1, 0, "1"), "name", "a", "b"));
    outcome.conflictCount = 27;

    const std::vector<std::string> lines = conflictLines(outcome, russianMessages());

    QCOMPARE(lines.size(), kListedConflicts + 1);
    QCOMPARE(QString::fromStdString(lines.front()),
             QStringLiteral("Кабинет «1» (позиция 1): название — в этой версии «a», в другой «b»"));
    QCOMPARE(QString::fromStdString(lines.back()), QStringLiteral("…и ещё конфликтов: 7"));
    // At exactly the limit nothing is left over, so no closing line may appear.
    outcome.conflictCount = kListedConflicts;
    QCOMPARE(conflictLines(outcome, englishMessages()).size(), kListedConflicts);
}

VORSEL_TEST_GUILESS_MAIN(ConflictLinesTest)
#include "conflict_lines_test.moc"
