/*
 * Prints small made-up inventories to PDF, reads the text back out of the file and compares it
 * with what the sheets must say. A test fills a list of rooms and a request, hands both to
 * writePdf, and takes the text of the result either whole or page by page; expectations are then
 * checked as text, positions and page numbers. Tests with a table run once per row, the others
 * once. All of them write into one temporary directory, where a running number keeps their files
 * apart, so no test depends on another having run first.
 */
#include "printing/glyph_coverage.h"
#include "printing/pdf_output.h"
#include "support/pdf_pages.h"
#include "support/test_main.h"

#include <QFile>
#include <QFont>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Four rooms whose items are numbered "Q<room>-<item>"; persons are set so that a room's person answers for its
// items that name none, and some items name another person than their room's.
QList<RoomRow> fourRooms()
{
    // The rows are crossed on purpose: Q1-3 stands in the room of Иванов but names Петров, and
    // Q2-2 the other way round, so a list made by room and a list made by person differ. Room 104
    // has neither items nor a person and serves the tests of an empty list and of a blank
    // signature. Adding or moving a row changes the expected numbers in several tests below.
    return {
        {QStringLiteral("101"),
         ru("Библиотека"),
         QString(),
         ru("Иванов"),
         {{QStringLiteral("Q1-1"), ru("Стол"), QString(), ru("Иванов")},
          {QStringLiteral("Q1-2"), ru("Стул"), QString(), QString()},
          {QStringLiteral("Q1-3"), ru("Шкаф"), QString(), ru("Петров")}}},
        {QStringLiteral("102"),
         ru("Химия"),
         QString(),
         ru("Петров"),
         {{QStringLiteral("Q2-1"), ru("Колба"), QString(), QString()},
          {QStringLiteral("Q2-2"), ru("Весы"), QString(), ru("Иванов")}}},
        {QStringLiteral("103"),
         ru("Спортзал"),
         QString(),
         ru("Козлов"),
         {{QStringLiteral("Q3-1"), ru("Мяч"), QString(), ru("Козлов")}}},
        {QStringLiteral("104"), ru("Склад"), QString(), QString(), {}},
    };
}

// Builds the database by loading serialized text rather than by editing a tree, so the sheets are
// printed from a database that went through the loader. Returns the path of the written file, or a
// null string when writing fails, which a caller can tell by isEmpty().
QString writePdf(const QTemporaryDir& dir, const QList<RoomRow>& rooms, const SheetRequest& request,
                 UiLanguage language = UiLanguage::Russian)
{
    InventoryDatabase database;
    database.loadFromBuffer(sheetDatabase(rooms).toStdString());
    // Static, so the count goes on over all calls in the process: the first file is sheets-1.pdf,
    // the next sheets-2.pdf. A test that prints twice, such as the one looping over both forms,
    // therefore doesn't overwrite its earlier file.
    static int serial = 0;
    const QString pdf = dir.filePath(QStringLiteral("sheets-%1.pdf").arg(++serial));
    // The path goes to the writer as bytes, and encodeName gives them in the encoding Qt uses for
    // file names on the platform.
    if (!writeInventoryPdf(database, QFile::encodeName(pdf).toStdString(), SheetWords::of(language),
                           QStringLiteral("school.xml"), request))
        return QString();
    return pdf;
}

// Collects what is present, not how often or where: a number printed twice still gives one entry.
// Callers that care about repeats or order must check the text itself.
QSet<QString> itemNumbersIn(const QString& text)
{
    QSet<QString> numbers;
    // The word boundaries and single digits fit the numbers of fourRooms only; an item called
    // Q1-12 would not be found, so larger test data needs a wider pattern.
    QRegularExpressionMatchIterator matches = QRegularExpression(QStringLiteral("\\bQ\\d-\\d\\b")).globalMatch(text);
    while (matches.hasNext())
        numbers.insert(matches.next().captured());
    return numbers;
}

} // namespace

// QTest runs the private slots as tests. Where a slot has a partner with the suffix _data, that
// one runs first and fills the table, and the test then runs once for each row, reading its values
// with QFETCH by column name and type.
class SheetFormsTest : public QObject
{
    Q_OBJECT
private slots:
    void chosenRoomsAndPersonsHoldExactlyTheirItems_data();
    void chosenRoomsAndPersonsHoldExactlyTheirItems();
    void personListNamesTheRoomOfEachItem();
    void stocktakingListCarriesTheCommission_data();
    void stocktakingListCarriesTheCommission();
    void keepersDateLineStaysWhole_data();
    void keepersDateLineStaysWhole();
    void blankCommissionLeavesLinesToFillIn();
    void noClosingOrHeadingStandsAlone_data();
    void noClosingOrHeadingStandsAlone();
    void charactersNoFontHasPrintAsReplacementMark();
    void emojiPrintAsTheMarkTheTextReadsBack();

private:
    // Lives as long as the test object, so the PDFs of all tests stay readable during the run; the
    // directory is removed when the object is destroyed.
    QTemporaryDir m_dir;
};

void SheetFormsTest::chosenRoomsAndPersonsHoldExactlyTheirItems_data()
{
    // The scope travels as an int and is cast back in the test, since an int column needs no
    // metatype declaration.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QList<int>>("rooms");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("headings");
    // Rooms are given as positions counted from 0, so {2, 0, 2, 9} means 103, 101, 103 again and a
    // position past the last one, 3. Expected are 101 and 103, once each and in the file's order,
    // not in the order of the request.
    QTest::newRow("rooms 3 and 1, 3 twice, one beyond the end")
        << int(SheetScope::ChosenRooms) << QList<int>{2, 0, 2, 9} << QString()
        << QStringList{"Q1-1", "Q1-2", "Q1-3", "Q3-1"} << QStringList{ru("Кабинет 101"), ru("Кабинет 103")};
    QTest::newRow("one room") << int(SheetScope::ChosenRooms) << QList<int>{1} << QString()
                              << QStringList{"Q2-1", "Q2-2"} << QStringList{ru("Кабинет 102")};
    QTest::newRow("an empty room") << int(SheetScope::ChosenRooms) << QList<int>{3} << QString() << QStringList()
                                   << QStringList{ru("Кабинет 104")};
    // Q1-1 and Q2-2 name him, and Q1-2 names nobody and falls to him through room 101. Q1-3 is in
    // his room too but names Петров, so it must stay out.
    QTest::newRow("Иванов: own items and those of his room that name nobody")
        << int(SheetScope::Person) << QList<int>() << ru("Иванов") << QStringList{"Q1-1", "Q1-2", "Q2-2"}
        << QStringList{ru("Ответственный: Иванов")};
    QTest::newRow("Петров") << int(SheetScope::Person) << QList<int>() << ru("Петров") << QStringList{"Q1-3", "Q2-1"}
                            << QStringList{ru("Ответственный: Петров")};
    // The name asked for merely begins with an existing one, so a comparison by prefix or
    // substring would wrongly list items here. The list is still printed, with its heading and no
    // items.
    QTest::newRow("nobody of that name") << int(SheetScope::Person) << QList<int>() << ru("Иванова") << QStringList()
                                         << QStringList{ru("Ответственный: Иванова")};
    // A room and a person are set although the scope is the whole database: both must be ignored,
    // and room 104 gets its heading without having items.
    QTest::newRow("whole database") << int(SheetScope::AllRooms) << QList<int>{1} << ru("Иванов")
                                    << QStringList{"Q1-1", "Q1-2", "Q1-3", "Q2-1", "Q2-2", "Q3-1"}
                                    << QStringList{ru("Кабинет 101"), ru("Кабинет 102"), ru("Кабинет 103"),
                                                   ru("Кабинет 104")};
}

void SheetFormsTest::chosenRoomsAndPersonsHoldExactlyTheirItems()
{
    QFETCH(int, scope);
    QFETCH(QList<int>, rooms);
    QFETCH(QString, person);
    QFETCH(QStringList, items);
    QFETCH(QStringList, headings);
    // Which items are chosen must not depend on the form, so each row of the table is printed both
    // ways against the same expectations.
    for (const SheetForm form : {SheetForm::Statement, SheetForm::Stocktaking}) {
        SheetRequest request;
        request.scope = SheetScope(scope);
        request.rooms = std::vector<int>(rooms.begin(), rooms.end());
        request.person = person;
        request.form = form;
        const QString pdf = writePdf(m_dir, fourRooms(), request);
        QVERIFY(!pdf.isEmpty());
        const QString text = pdfRawText(pdf);
        // Comparing sets finds a missing item and a stray one in a single step, but is blind to
        // repeats and order, which the loop below checks.
        QCOMPARE(itemNumbersIn(text), QSet<QString>(items.begin(), items.end()));
        // In the file's order, each once.
        int last = -1;
        for (const QString& item : items) {
            QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(item))), 1);
            // Starting from -1 lets the first item stand anywhere; after that each position must
            // be greater than the one before.
            QVERIFY2(text.indexOf(item) > last, qPrintable(item));
            last = text.indexOf(item);
        }
        // The lookahead demands the colon of a room heading but leaves it out of the match, so
        // "Кабинет 101:" is captured as "Кабинет 101" and compares equal to the table. The column
        // title "Кабинет" has no number and isn't caught.
        QRegularExpressionMatchIterator found = QRegularExpression(ru("Кабинет \\d+(?=:)")).globalMatch(text);
        QStringList shownHeadings;
        while (found.hasNext())
            shownHeadings << found.next().captured();
        // A person's items form one list across rooms: one heading with the name, one total, and
        // no room headings, even when nothing was found. Lists by room have a heading and a total
        // for each room, the empty one included.
        if (scope == int(SheetScope::Person)) {
            QVERIFY(text.contains(headings.first()));
            QCOMPARE(text.count(ru("Всего: ")), 1);
            QVERIFY(shownHeadings.isEmpty());
        } else {
            QCOMPARE(shownHeadings, headings);
            QCOMPARE(text.count(ru("Всего: ")), headings.size());
        }
        if (items.isEmpty())
            QVERIFY(text.contains(ru("Предметов нет")));
    }
}

void SheetFormsTest::personListNamesTheRoomOfEachItem()
{
    SheetRequest request;
    request.scope = SheetScope::Person;
    request.person = ru("Иванов");
    const QString pdf = writePdf(m_dir, fourRooms(), request);
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 1);
    const QString& page = pages.first();
    // A dot doesn't match a line break by default, so this also proves that the column titles come
    // back on one line, in this order.
    QVERIFY(QRegularExpression(ru("№.*Инвентарный.*Название.*Описание.*Кабинет")).match(page).hasMatch());
    // Items are numbered through the whole list rather than afresh for each room: Q2-2 is number 3
    // although it comes from another room. The descriptions are empty, so the room's caption
    // follows the name with nothing but blanks between.
    QVERIFY2(QRegularExpression(ru("1\\s+Q1-1\\s+Стол\\s+101: Библиотека")).match(page).hasMatch(), qPrintable(page));
    QVERIFY(QRegularExpression(ru("2\\s+Q1-2\\s+Стул\\s+101: Библиотека")).match(page).hasMatch());
    QVERIFY(QRegularExpression(ru("3\\s+Q2-2\\s+Весы\\s+102: Химия")).match(page).hasMatch());
    QVERIFY(page.contains(ru("Всего: 3 (три) предмета")));
    QVERIFY(page.contains(ru("Ответственный: ____________________ / Иванов /")));
}

void SheetFormsTest::stocktakingListCarriesTheCommission_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << false;
    QTest::newRow("English") << true;
}

void SheetFormsTest::stocktakingListCarriesTheCommission()
{
    QFETCH(bool, english);
    SheetRequest request;
    request.form = SheetForm::Stocktaking;
    request.scope = SheetScope::ChosenRooms;
    // Positions 0 and 3 are rooms 101 and 104, one with three items and one with none, so a full
    // and an empty list are checked in the same file.
    request.rooms = {0, 3};
    request.institution = ru("МБОУ «Средняя школа № 5»");
    request.date = QDate(2026, 3, 5);
    request.chair = ru("Петров П. П.");
    request.members = {ru("Сидорова А. А."), ru("Козлов Б. Б.")};
    const QString pdf = writePdf(m_dir, fourRooms(), request, english ? UiLanguage::English : UiLanguage::Russian);
    const QStringList pages = pdfPageTexts(pdf);
    // Each list is a document of its own, on its own pages.
    QCOMPARE(pages.size(), 2);
    // The title is also how headerTitle begins, so the header's line counts as one of the two
    // occurrences expected on a page below.
    const QString title = english ? QStringLiteral("Stocktaking list") : ru("Инвентаризационная опись");
    const QString headerTitle
        = english ? QStringLiteral("Stocktaking list of 05.03.2026") : ru("Инвентаризационная опись от 05.03.2026");
    const QString room = english ? QStringLiteral("Room") : ru("Кабинет");
    // The total carries the number in digits and in words, and the Russian noun changes with it:
    // "3 (три) предмета" but "0 (ноль) предметов".
    const QList<QPair<QString, QString>> lists = {
        {QStringLiteral("101"), english ? QStringLiteral("Total: 3 (three) items") : ru("Всего: 3 (три) предмета")},
        {QStringLiteral("104"), english ? QStringLiteral("Total: 0 (zero) items") : ru("Всего: 0 (ноль) предметов")}};
    for (int i = 0; i < 2; ++i) {
        const QString& page = pages.at(i);
        QVERIFY2(page.contains(request.institution) && page.contains(headerTitle), qPrintable(page));
        QCOMPARE(page.count(title), 2); // in the header and above the list
        QVERIFY(page.contains((english ? QStringLiteral("Date: %1") : ru("Дата: %1")).arg("05.03.2026")));
        QVERIFY(page.contains(QStringLiteral("%1 %2:").arg(room, lists.at(i).first)));
        QVERIFY(page.contains(lists.at(i).second));
        // Chair first, then the members in the order of the request. The labels follow the
        // language of the sheet while the names are printed as entered.
        const QStringList signatures = english
            ? QStringList{QStringLiteral("Chair of the commission: ____________________ / %1 /").arg(request.chair),
                          QStringLiteral("Commission member: ____________________ / %1 /").arg(request.members[0]),
                          QStringLiteral("Commission member: ____________________ / %1 /").arg(request.members[1])}
            : QStringList{ru("Председатель комиссии: ____________________ / %1 /").arg(request.chair),
                          ru("Член комиссии: ____________________ / %1 /").arg(request.members[0]),
                          ru("Член комиссии: ____________________ / %1 /").arg(request.members[1])};
        // The chain starts at the total, so the signatures must come after it and after one
        // another. A missing signature gives -1 and fails the comparison as well.
        int last = page.indexOf(lists.at(i).second);
        for (const QString& signature : signatures) {
            QVERIFY2(page.indexOf(signature) > last, qPrintable(signature + QLatin1Char('\n') + page));
            last = page.indexOf(signature);
        }
    }
    // The check column, and the responsible person's signature with its date to fill in.
    QVERIFY2(
        QRegularExpression(english ? QStringLiteral("Responsible\\s+Actually\\s") : ru("Ответственный\\s+Фактическое"))
            .match(pages.at(0))
            .hasMatch(),
        qPrintable(pages.at(0)));
    // The blanks allowed between signature and date include a line break, because a long name may
    // push the date down; where exactly it lands is the matter of keepersDateLineStaysWhole.
    QVERIFY2(QRegularExpression(english ? QStringLiteral("Responsible person: _{20} / Иванов /\\s+Date: _+")
                                        : ru("Материально ответственное лицо: _{20} / Иванов /\\s+«__» _{8} 20__ г\\."))
                 .match(pages.at(0))
                 .hasMatch(),
             qPrintable(pages.at(0)));
    // Room 104 names no responsible person, so a blank takes the place of the name and can be
    // filled in by hand.
    QVERIFY(pages.at(1).contains(english ? ru("Responsible person: ____________________ / ________________ /")
                                         : ru("Материально ответственное лицо: ____________________ / "
                                              "________________ /")));
    QVERIFY(pages.at(1).contains(english ? QStringLiteral("No items") : ru("Предметов нет")));
}

void SheetFormsTest::keepersDateLineStaysWhole_data()
{
    QTest::addColumn<QString>("keeper");
    QTest::addColumn<bool>("sameLine");
    // The rows differ in the width of the name: beside a short one the date still fits, beside the
    // two longer ones it must move down as a whole instead of being broken.
    QTest::newRow("short name: the date beside it") << ru("Иванов") << true;
    QTest::newRow("full name: the date on the next line, whole") << ru("Иванова Мария Петровна") << false;
    QTest::newRow("very long name") << ru("Константинопольская-Преображенская Мария-Антуанетта Петровна") << false;
}

void SheetFormsTest::keepersDateLineStaysWhole()
{
    QFETCH(QString, keeper);
    QFETCH(bool, sameLine);
    QList<RoomRow> rooms = fourRooms();
    // Changing the room's person is enough, for the list of a room is signed by that person; Q1-1
    // goes on naming Иванов without any effect here.
    rooms[0].person = keeper;
    SheetRequest request;
    request.form = SheetForm::Stocktaking;
    request.scope = SheetScope::ChosenRooms;
    request.rooms = {0};
    // No-break spaces are turned into plain ones before the text is cut into lines; otherwise the
    // date, searched for with plain spaces, would not match where the sheet uses the other kind.
    const QStringList lines = pdfPageTexts(writePdf(m_dir, rooms, request))
                                  .join(QString())
                                  .replace(QChar::Nbsp, QLatin1Char(' '))
                                  .split(QLatin1Char('\n'));
    // A date torn over two lines leaves no line that contains all of it, so the count would be 0
    // instead of 1.
    const QStringList dated = lines.filter(ru("«__» ________ 20__ г."));
    QCOMPARE(dated.size(), 1);
    // Checked in both directions: a date missing beside the short name fails, and so does one
    // squeezed in beside a long name.
    QCOMPARE(dated.first().contains(ru("/ %1 /").arg(keeper)), sameLine);
    QVERIFY2(!lines.filter(QRegularExpression(ru("«__»\\s*$"))).size(), qPrintable(lines.join('\n')));
}

void SheetFormsTest::blankCommissionLeavesLinesToFillIn()
{
    SheetRequest request;
    request.form = SheetForm::Stocktaking;
    request.scope = SheetScope::ChosenRooms;
    request.rooms = {2};
    const QString pdf = writePdf(m_dir, fourRooms(), request);
    const QString text = pdfPageTexts(pdf).join(QString());
    // With no names given, the form still offers one line for the chair and two for members, so an
    // empty list of members doesn't mean no member lines. The unset date drops its line
    // altogether.
    QCOMPARE(text.count(ru("Председатель комиссии: ____________________ / ________________ /")), 1);
    QCOMPARE(text.count(ru("Член комиссии: ____________________ / ________________ /")), 2);
    QVERIFY(!text.contains(ru("Дата:")));
}

void SheetFormsTest::noClosingOrHeadingStandsAlone_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make the random rooms the same on each run, so a failure can be repeated by the
    // name of its row.
    for (quint32 seed : {1u, 2u, 3u, 4u}) {
        QTest::newRow(qPrintable(QStringLiteral("statement %1").arg(seed))) << int(SheetForm::Statement) << seed;
        QTest::newRow(qPrintable(QStringLiteral("stocktaking %1").arg(seed))) << int(SheetForm::Stocktaking) << seed;
    }
}

void SheetFormsTest::noClosingOrHeadingStandsAlone()
{
    // Rooms of every size, with rows of one to several lines, so that page ends fall everywhere in the lists.
    QFETCH(int, form);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QList<RoomRow> rooms;
    // Stocktaking lists begin on a page of their own, so fewer but longer ones do: up to 59 items
    // each, against up to 25 in a statement, where many short lists share pages. Since bounded()
    // excludes its limit and can give 0, empty rooms may occur too.
    const int roomCount = form == int(SheetForm::Statement) ? 40 : 12;
    for (int r = 1; r <= roomCount; ++r) {
        RoomRow room{QStringLiteral("R%1").arg(r), ru("Класс"), QString(), ru("Учитель"), {}};
        const int items = int(random.bounded(form == int(SheetForm::Statement) ? 26 : 60));
        for (int i = 1; i <= items; ++i) {
            QStringList words;
            const int count = int(random.bounded(30));
            for (int w = 0; w < count; ++w)
                words << ru("описание");
            // The number holds both positions, N3x12 being item 12 of room 3, so a row found on a
            // page can be traced to its list. Up to 29 words of description vary the height of the
            // rows.
            room.items << ItemRow{QStringLiteral("N%1x%2").arg(r).arg(i), ru("Предмет"), words.join(' '), QString()};
        }
        rooms << room;
    }
    SheetRequest request;
    request.form = SheetForm(form);
    const QString pdf = writePdf(m_dir, rooms, request);
    const QStringList pages = pdfPageTexts(pdf);
    // With too few pages there would be hardly any page ends to check, and the test would pass
    // without showing much.
    QVERIFY(pages.size() > 3);
    for (int r = 1; r <= roomCount; ++r) {
        const RoomRow& room = rooms.at(r - 1);
        // The negative lookahead rejects headings marked as continuation, so the first heading
        // alone is counted and must be on exactly one page. The colon after the number keeps R1
        // from matching R10.
        const QRegularExpression heading(ru("Кабинет R%1: Класс(?! \\(продолжение\\))").arg(r));
        const QList<int> headingPages = pagesWith(pages, heading);
        QCOMPARE(headingPages.size(), 1);
        // The blank at the end matters: without it N3x1 would also be found inside N3x12. An empty
        // room has its "no items" line as both first and last row.
        const QString first = room.items.isEmpty() ? ru("Предметов нет") : QStringLiteral("N%1x1 ").arg(r);
        const QString last
            = room.items.isEmpty() ? ru("Предметов нет") : QStringLiteral("N%1x%2 ").arg(r).arg(room.items.size());
        // The heading's page holds the first row.
        const QString& headingPage = pages.at(headingPages.first());
        const int at = heading.match(headingPage).capturedStart();
        // The search begins at the heading, so a hit lies below it; if the row went to the next
        // page, indexOf gives -1 and the check fails.
        QVERIFY2(headingPage.indexOf(first, at) > at, qPrintable(QStringLiteral("room %1\n").arg(r) + headingPage));
        // The page of the count holds the last row above it, below the room's heading or its continuation.
        const QString countLine = ru("Всего: %1 (").arg(room.items.size());
        bool closed = false;
        for (const QString& page : pages) {
            const int start = page.indexOf(ru("Кабинет R%1: Класс").arg(r));
            // Pages without the room are passed over explicitly, since a start of -1 would make
            // indexOf search from the last character rather than report nothing.
            const int count = start < 0 ? -1 : page.indexOf(countLine, start);
            if (count < 0)
                continue;
            // Searches backwards from the total for the last row and demands that it lies below
            // the heading. A total alone on a new page under a continued heading would fail here.
            QVERIFY2(page.lastIndexOf(last, count) > start, qPrintable(QStringLiteral("room %1\n").arg(r) + page));
            closed = true;
            break;
        }
        // Fails when no page holds both a heading of the room and its total after it.
        QVERIFY2(closed, qPrintable(QString::number(r)));
    }
    // Every page that holds a closing holds an item row or the empty list's line above it.
    for (const QString& page : pages) {
        // Looking at the first total on the page is enough: a row above it is also above those
        // that follow.
        const int count = page.indexOf(ru("Всего: "));
        if (count >= 0)
            QVERIFY2(QRegularExpression(QStringLiteral("N\\d+x\\d+ |") + ru("Предметов нет"))
                         .match(page.left(count))
                         .hasMatch(),
                     qPrintable(page));
    }
}

void SheetFormsTest::charactersNoFontHasPrintAsReplacementMark()
{
    // Emoji that DejaVu Sans lacks (DejaVu has a few, such as U+1F600, which it prints itself). Where this machine
    // has a font with them, Qt falls back to it and the test has nothing to check.
    for (const char* codePoint : {"1f30d", "1f468", "1f4bb"}) {
        // fc-list prints the fonts that cover a code point, so empty output means there are none.
        // The three are the globe, the man who begins the family sequence and the laptop used
        // below; QSKIP leaves the whole test, not just the loop.
        if (!runTool(QStringLiteral("fc-list"),
                     {QStringLiteral(":charset=%1").arg(codePoint), QStringLiteral("family")})
                 .trimmed()
                 .isEmpty())
            QSKIP("an installed font has the emoji");
    }
    // The family is three emoji held together by U+200D and must become one mark, not three or
    // five. The heart carries the selector U+FE0F, which must not add a mark of its own.
    const QList<RoomRow> rooms = {
        {QStringLiteral("7"),
         ru("Класс 🌍"),
         ru("שלום"),
         ru("Петров"),
         {{QStringLiteral("E-1"), ru("Семья 👨\u200d👩\u200d👧 на фото"), ru("💻 ❤\ufe0f"), ru("Петров")}}},
    };
    SheetRequest request;
    request.institution = ru("Школа 🌍");
    const QString pdf = writePdf(m_dir, rooms, request);
    const QString text = pdfRawText(pdf);
    const QString mark(QChar(0xFFFD));
    // One mark for each thing no font can show, an emoji sequence counting as one; the institution stands in the
    // page's header and above the statement.
    QVERIFY2(text.contains(ru("Школа %1").arg(mark)), qPrintable(text));
    QVERIFY2(text.contains(ru("Класс %1").arg(mark)), qPrintable(text));
    QVERIFY2(text.contains(ru("Семья %1 на фото").arg(mark)), qPrintable(text));
    QVERIFY2(text.contains(mark + ru(" ❤")), qPrintable(text));
    // Nothing else is marked: not the heart, whose glyph DejaVu has, nor the Hebrew of the room's description.
    QCOMPARE(text.count(mark), 5);
    // Every font in the file is DejaVu, embedded: no other font was needed for an empty box.
    const QStringList fonts
        = runTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        // After two lines of table head, cut off above, pdffonts gives one line per font. The
        // pattern below reads its columns from the right: object number and generation, unicode
        // map, subset, embedded. The map and the embedding must say yes, while the subset column
        // may say either.
        QVERIFY2(font.startsWith(QStringLiteral("DejaVuSans")), qPrintable(font));
        QVERIFY2(
            QRegularExpression(QStringLiteral("\\byes\\s+\\w+\\s+yes\\s+\\d+\\s+\\d+\\s*$")).match(font).hasMatch(),
            qPrintable(font));
    }
}

void SheetFormsTest::emojiPrintAsTheMarkTheTextReadsBack()
{
    // DejaVu Sans has U+1F600 and could draw it, but a PDF keeps no text behind a glyph beyond the basic plane:
    // the sheet shows the mark that a reader of its text gets. Symbols of the basic plane print as they are.
    const QString typed = ru("Стол 😀 ✓ ☺ 🌍");
    // Gives the coverage check a PDF device to work with. It is declared first and so destroyed
    // last, which keeps the pointer valid for as long as coverage exists.
    QPdfWriter device(m_dir.filePath(QStringLiteral("coverage.pdf")));
    GlyphCoverage coverage(QFont(QStringLiteral("DejaVu Sans")), &device);
    const QString mark(QChar(0xFFFD));
    // A single arg() fills both places marked %1, so the two emoji of the typed text turn into the
    // same mark.
    const QString expected = ru("Стол %1 ✓ ☺ %1").arg(mark);
    // The conversion is checked by itself first and on a printed sheet afterwards, so a failure
    // shows whether the conversion or the printing differs.
    QCOMPARE(coverage.printable(typed), expected);

    const QList<RoomRow> rooms = {{QStringLiteral("7"),
                                   ru("Класс"),
                                   QString(),
                                   QString(),
                                   {{QStringLiteral("E-1"), typed, QString(), QString()}}}};
    const QString text = pdfRawText(writePdf(m_dir, rooms, SheetRequest()));
    QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY(!text.contains(ru("😀")));
}

VORSEL_TEST_MAIN(SheetFormsTest)
#include "sheet_forms_test.moc"
