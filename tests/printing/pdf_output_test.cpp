/*
 * Prints made-up databases with writeInventoryPdf and reads the documents back as text to see what
 * stands on which page. Helpers build the data, load it into an InventoryDatabase and pick the
 * wanted letters or column heads out of the printed text. The reading goes through pdfPageTexts,
 * pdfRawText and runTool, which needs pdfinfo and pdftotext installed. Page numbers in the checks
 * are list indexes from 0, while the printed ones start at 1. The cancelling test reads no pages:
 * it counts progress calls and looks at the files left in a folder.
 */
#include "printing/count_in_words.h"
#include "printing/pdf_output.h"
#include "support/main_window_fixture.h"
#include "support/pdf_pages.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// A fixed file name and date, so that the tests can look for both in the printed text.
const SheetHeader kHeader{QStringLiteral("школа.xml"), QStringLiteral("17.12.2026")};

// Three rooms: two items, none, and `manyItems` items numbered "ИН-1" ....
QByteArray threeRooms(int manyItems)
{
    // Rooms are split by "|", a room's own fields from its items by ":", and items by ";". The
    // text ends right after the colon of room 103, so the items joined on below belong to that
    // room.
    QString description = ru("101,Библиотека,первый этаж,Сидорова:1001,Стол,дуб,Иванов;1002,Стул,,|"
                             "102,Пустой класс,,Петров|103,Спортзал,большой,Козлов:");
    QStringList items;
    // One arg call fills both places of the marker: item 7 becomes "ИН-7,Мяч 7,резиновый,Козлов".
    for (int i = 1; i <= manyItems; ++i)
        items << ru("ИН-%1,Мяч %1,резиновый,Козлов").arg(i);
    return databaseText(description + items.join(QLatin1Char(';')));
}

// Returns the very object it was given, so that loading fits into the argument list of
// writeInventoryPdf. The caller keeps the database alive.
InventoryDatabase& loaded(InventoryDatabase& database, const QByteArray& text)
{
    database.loadFromBuffer(text.toStdString());
    return database;
}

bool columnHeads(const QString& page, bool english)
{
    // The dot does not match a line break, so the heads have to stand on one line of the page
    // text, in this order.
    const QString pattern = english ? QStringLiteral("No\\..*Inventory.*Name.*Description.*Responsible")
                                    : ru("№.*Инвентарный.*Название.*Описание.*Ответственный");
    return QRegularExpression(pattern).match(page).hasMatch();
}

// Greek letters stand in no word of the sheets, so those of the printed document are exactly those of the value.
QString greekOnly(const QString& text)
{
    QString letters;
    for (QChar c : text) {
        // The range holds 25 code points, the same 25 that longGreekValue draws from. A letter
        // added there but not here would be missing from both sides of the comparison.
        if (c.unicode() >= 0x3B1 && c.unicode() <= 0x3C9)
            letters += c;
    }
    return letters;
}

// Greek words of varied length, one of them longer than a line, `size` characters in all.
QString longGreekValue(int size)
{
    // The fixed seed gives the same value on each run, so a failure can be repeated.
    QRandomGenerator random(8206);
    QString value;
    while (value.size() < size) {
        const int length = value.size() == 2000 ? 300 : 1 + int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            value += QChar(0x3B1 + int(random.bounded(25)));
        value += QLatin1Char(' ');
    }
    // The loop adds whole words and may overshoot, so the end is cut to the exact size. A blank
    // left at the end is replaced by a letter, which keeps the size and leaves no trailing blank
    // that the printed text could lose.
    value.truncate(size);
    if (value.endsWith(QLatin1Char(' ')))
        value[size - 1] = QChar(0x3B1);
    return value;
}

} // namespace

class PdfOutputTest : public QObject
{
    Q_OBJECT
private slots:
    void roomsFollowOneAnotherAndLongTablesContinue();
    void sheetsSpeakTheInterfaceLanguage();
    void emptyDatabaseGivesOnePage();
    void emptyRoomsAreShortBlocks();
    void longValuesWrapInsteadOfRunningOff();
    void longValuesArePrintedWholeAcrossPages_data();
    void longValuesArePrintedWholeAcrossPages();
    void cancelledPdfLeavesNoFile_data();
    void cancelledPdfLeavesNoFile();

private:
    // Shared by the tests, each of which writes under a file name of its own; the rows of one test
    // overwrite each other's file. The folder goes away with the test object.
    QTemporaryDir m_dir;
};

void PdfOutputTest::roomsFollowOneAnotherAndLongTablesContinue()
{
    InventoryDatabase database;
    const QString pdf = m_dir.filePath(QStringLiteral("rooms.pdf"));
    QVERIFY(writeInventoryPdf(loaded(database, threeRooms(150)), QFile::encodeName(pdf).toStdString(),
                              SheetWords::from(russianMessages()), kHeader));
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A4)")));
    const QStringList pages = pdfPageTexts(pdf);
    const int count = pages.size();
    // The page count depends on the layout, so only a lower bound is set; the big room then has
    // pages in the middle as well as a first and a last one.
    QVERIFY2(count >= 4, qPrintable(QString::number(count)));

    for (int i = 0; i < count; ++i) {
        const QString& page = pages.at(i);
        QVERIFY2(page.contains(ru("школа.xml")) && page.contains(QStringLiteral("17.12.2026")), qPrintable(page));
        QVERIFY2(page.contains(ru("Инвентарная ведомость")), qPrintable(page));
        QVERIFY2(page.contains(ru("Страница %1 из %2").arg(i + 1).arg(count)), qPrintable(page));
        // The column heads stand above the rows of every page a table takes.
        if (QRegularExpression(ru("ИН-\\d+|1001")).match(page).hasMatch())
            QVERIFY2(columnHeads(page, false), qPrintable(page));
        // A page the big room goes on from names it as continued.
        if (i > 0)
            QVERIFY2(page.contains(ru("Кабинет 103: Спортзал (продолжение)")), qPrintable(page));
    }
    // The small rooms share the first page with the start of the big one.
    const QString& first = pages.at(0);
    QVERIFY(first.contains(ru("Дата: 17.12.2026")));
    QVERIFY(first.contains(ru("Кабинет 101: Библиотека")));
    QVERIFY(first.contains(ru("Описание: первый этаж")));
    QVERIFY(first.contains(ru("Ответственный: Сидорова")));
    // Position, number, name, description and responsible person have to follow one another with
    // nothing but blanks between them.
    QVERIFY(QRegularExpression(ru("1\\s+1001\\s+Стол\\s+дуб\\s+Иванов")).match(first).hasMatch());
    QVERIFY(QRegularExpression(ru("2\\s+1002\\s+Стул")).match(first).hasMatch());
    QVERIFY(first.contains(ru("Всего: 2 (два) предмета")));
    QVERIFY(first.contains(ru("Ответственный за кабинет:")));
    QVERIFY(first.contains(ru("/ Сидорова /")));
    QVERIFY(first.contains(ru("Кабинет 102: Пустой класс")));
    QVERIFY(first.contains(ru("Предметов нет")));
    QVERIFY(first.contains(ru("Всего: 0 (ноль) предметов")));
    QVERIFY(first.contains(ru("Кабинет 103: Спортзал")));
    QVERIFY(first.indexOf(ru("Кабинет 101")) < first.indexOf(ru("Кабинет 102")));
    QVERIFY(first.indexOf(ru("Кабинет 102")) < first.indexOf(ru("Кабинет 103")));

    // Each item of the big room stands once, in order, with its position; the count and signature close the room.
    int lastPage = 0;
    for (int item = 1; item <= 150; ++item) {
        // The one number fills all three places, and the line start and the closing blank keep
        // numbers apart: the pattern for item 5 matches neither 15 nor 50. Each item must be found
        // on exactly one page, and that page may not come before the page of the previous item.
        const QList<int> found
            = pagesWith(pages, QRegularExpression(ru("(^|\\n)\\s*%1\\s+ИН-%1\\s+Мяч %1\\s").arg(item)));
        QVERIFY2(found.size() == 1 && found.first() >= lastPage, qPrintable(QString::number(item)));
        lastPage = found.first();
    }
    // The last row stays with the closing.
    QCOMPARE(lastPage, count - 1);
    // The total stands on the last page alone; a page the room merely continues from must not show
    // it.
    QCOMPARE(pagesWith(pages, ru("Всего: 150 (сто пятьдесят) предметов")), QList<int>{count - 1});
    QVERIFY(pages.last().contains(ru("/ Козлов /")));
}

void PdfOutputTest::sheetsSpeakTheInterfaceLanguage()
{
    InventoryDatabase database;
    const QString pdf = m_dir.filePath(QStringLiteral("english.pdf"));
    // Two items in the big room keep the whole statement on a single page, which the page count
    // below relies on.
    QVERIFY(writeInventoryPdf(loaded(database, threeRooms(2)), QFile::encodeName(pdf).toStdString(),
                              SheetWords::from(englishMessages()), kHeader));
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 1);
    const QString& page = pages.first();
    QVERIFY(page.contains(QStringLiteral("Page 1 of 1")));
    QVERIFY(page.contains(QStringLiteral("Inventory statement of 17.12.2026")));
    QVERIFY(columnHeads(page, true));
    // The labels change with the language, while names out of the database are printed as they
    // were entered.
    QVERIFY(page.contains(ru("Room 101: Библиотека")));
    QVERIFY(page.contains(QStringLiteral("Total: 2 (two) items")));
    QVERIFY(page.contains(QStringLiteral("Total: 0 (zero) items")));
    QVERIFY(page.contains(QStringLiteral("No items")));
    QVERIFY(page.contains(ru("Responsible: Козлов")));
}

void PdfOutputTest::emptyDatabaseGivesOnePage()
{
    InventoryDatabase database;
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    // A database with a root element and no rooms still has to give a numbered page that says so,
    // not an empty document.
    QVERIFY(writeInventoryPdf(loaded(database, "<baza/>"), QFile::encodeName(pdf).toStdString(),
                              SheetWords::from(russianMessages()), kHeader));
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.at(0).contains(ru("В базе данных нет кабинетов")));
    QVERIFY(pages.at(0).contains(ru("Страница 1 из 1")));
}

void PdfOutputTest::emptyRoomsAreShortBlocks()
{
    // Thirty rooms, two thirds of them empty, as a school's database is while it is being filled.
    QList<RoomRow> rooms;
    for (int r = 1; r <= 30; ++r) {
        RoomRow room{QString::number(100 + r), ru("Кабинет номер %1").arg(r), QString(), ru("Учитель %1").arg(r), {}};
        // Rooms 3, 6 and so on up to 30 get five items each: ten rooms with items and twenty
        // without, the numbers counted below.
        if (r % 3 == 0) {
            for (int i = 1; i <= 5; ++i)
                room.items << ItemRow{QStringLiteral("%1-%2").arg(r).arg(i), ru("Стул"), QString(), QString()};
        }
        rooms << room;
    }
    InventoryDatabase database;
    const QString pdf = m_dir.filePath(QStringLiteral("sparse.pdf"));
    // This form of the call takes the file name and a SheetRequest in place of a ready header; a
    // default request is enough here.
    QVERIFY(writeInventoryPdf(loaded(database, sheetDatabase(rooms)), QFile::encodeName(pdf).toStdString(),
                              SheetWords::of(UiLanguage::Russian), QStringLiteral("sparse.xml"), SheetRequest()));
    const QStringList pages = pdfPageTexts(pdf);
    const QString all = pages.join(QLatin1Char('\n'));
    QCOMPARE(all.count(ru("Предметов нет")), 20);
    QCOMPARE(all.count(ru("Всего: 0 (ноль) предметов")), 20);
    QCOMPARE(all.count(ru("Всего: 5 (пять) предметов")), 10);
    // An empty room takes a few lines, not a page: pages hold several of them.
    QVERIFY2(pages.size() <= 10, qPrintable(QString::number(pages.size())));
    int most = 0;
    for (const QString& page : pages)
        most = std::max<int>(most, page.count(ru("Предметов нет")));
    // Ten pages for twenty empty rooms would still allow two on each, so at least one page has to
    // hold three.
    QVERIFY2(most >= 3, qPrintable(QString::number(most)));
}

void PdfOutputTest::longValuesWrapInsteadOfRunningOff()
{
    // A description of many words, and a name with no blank to break at: both must stay whole on the page.
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << ru("слово%1").arg(i);
    // The capital letter is used nowhere else on the sheet, so counting it in the whole document
    // tells whether the name came out complete and once.
    const QString longName = QString(ru("Ы")).repeated(80);
    InventoryDatabase database;
    database.loadFromBuffer(
        databaseText(ru("1,Класс,,:7,%1,%2,Я").arg(longName, words.join(QLatin1Char(' ')))).toStdString());
    const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(writeInventoryPdf(database, QFile::encodeName(pdf).toStdString(), SheetWords::from(russianMessages()),
                              kHeader));
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The word boundary keeps "слово1" from being found inside "слово10", which would hide a
    // missing word.
    for (const QString& word : words)
        QVERIFY2(QRegularExpression(word + QStringLiteral("\\b")).match(text).hasMatch(), qPrintable(word));
    QCOMPARE(text.count(ru("Ы")), 80);
    // Wrapped, the row takes several lines: no line of the page is wider than the paper allows.
    const QString layout = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The layout mode keeps the printed lines apart, so words of the description on more than
    // three lines show that it was wrapped.
    QVERIFY(layout.split(QLatin1Char('\n')).filter(ru("слово")).size() > 3);
}

void PdfOutputTest::longValuesArePrintedWholeAcrossPages_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("form");
    // Four places for the long value times two sheet forms make eight rows. The form travels as an
    // int and is cast back in the test.
    for (const char* where : {"item description", "item name", "room description", "room name"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, statement").arg(QLatin1String(where))))
            << QString::fromLatin1(where) << int(SheetForm::Statement);
        QTest::newRow(qPrintable(QStringLiteral("%1, stocktaking").arg(QLatin1String(where))))
            << QString::fromLatin1(where) << int(SheetForm::Stocktaking);
    }
}

void PdfOutputTest::longValuesArePrintedWholeAcrossPages()
{
    // A value of 8,206 characters, longer than a page holds, below a room that already fills part of the page.
    QFETCH(QString, where);
    QFETCH(int, form);
    const QString value = longGreekValue(8206);
    RoomRow before{QStringLiteral("1"), ru("Класс"), QString(), ru("Петров"), {}};
    for (int i = 1; i <= 12; ++i)
        before.items << ItemRow{QStringLiteral("A-%1").arg(i), ru("Парта"), ru("двухместная"), ru("Петров")};
    RoomRow room{QStringLiteral("2"), ru("Зал"), ru("актовый"), ru("Иванов"), {}};
    ItemRow item{QStringLiteral("B-1"), ru("Рояль"), ru("чёрный"), ru("Иванов")};
    // Just one field gets the long value; the others stay short, so any Greek letter in the
    // document comes from that field.
    if (where == QLatin1String("item description"))
        item.description = value;
    else if (where == QLatin1String("item name"))
        item.name = value;
    else if (where == QLatin1String("room description"))
        room.description = value;
    else
        room.name = value;
    // The short second item shows that the table goes on after the long row; the checks at the end
    // look for its name and for a total of two.
    room.items << item << ItemRow{QStringLiteral("B-2"), ru("Пюпитр"), QString(), ru("Иванов")};

    InventoryDatabase database;
    SheetRequest request;
    request.form = SheetForm(form);
    const QString pdf = m_dir.filePath(QStringLiteral("whole.pdf"));
    QVERIFY(writeInventoryPdf(loaded(database, sheetDatabase({before, room})), QFile::encodeName(pdf).toStdString(),
                              SheetWords::of(UiLanguage::Russian), QStringLiteral("whole.xml"), request));

    // Every letter comes back, in order, once: nothing cut, nothing repeated.
    const QString raw = pdfRawText(pdf);
    // Dropping everything but the Greek letters also drops blanks, line breaks, labels and page
    // numbers, so the comparison does not depend on where the value was wrapped.
    const QString letters = greekOnly(raw);
    const QString expected = greekOnly(value);
    // The full name has to come first and complete. Whatever Greek follows it can only come from
    // repeated headings, and then an ellipsis must be in the document.
    if (where == QLatin1String("room name")) {
        // Headings repeated on continued pages show the start of the name, marked as cut.
        QVERIFY(letters.startsWith(expected));
        const QString repeated = letters.mid(expected.size());
        QVERIFY(repeated.isEmpty() || raw.contains(QChar(0x2026)));
        // Half of the rest is compared because two continued pages repeat the same start twice.
        // With 40 letters in each heading the rest is 80 long, and its first 40 must begin the
        // name; a single heading passes as well.
        QVERIFY(expected.startsWith(repeated.left(repeated.size() / 2)));
    } else {
        // Lengths are compared first, so that a lost or repeated letter is reported as two short
        // numbers before the long texts are compared.
        QCOMPARE(letters.size(), expected.size());
        QCOMPARE(letters, expected);
    }
    // The value runs over more than one page, and the list goes on after it.
    const QStringList pages = pdfPageTexts(pdf);
    QVERIFY2(pagesWith(pages, QRegularExpression(QStringLiteral("[α-ω]{3}"))).size() >= 2,
             qPrintable(QString::number(pages.size())));
    // Where a row goes on, the page names the room as continued and repeats the column heads above it.
    if (where.startsWith(QLatin1String("item"))) {
        const QList<int> rowPages = pagesWith(pages, QRegularExpression(QStringLiteral("[α-ω]{3}")));
        // The first page is left out: the row begins there, so the room need not be marked as
        // continued.
        for (int page : rowPages.mid(1)) {
            QVERIFY2(pages.at(page).contains(ru("Кабинет 2: Зал (продолжение)")), qPrintable(pages.at(page)));
            QVERIFY2(columnHeads(pages.at(page), false), qPrintable(pages.at(page)));
        }
    }
    QVERIFY(pages.join(QString()).contains(ru("Пюпитр")));
    QVERIFY(pages.join(QString()).contains(ru("Всего: 2 (два) предмета")));
}

void PdfOutputTest::cancelledPdfLeavesNoFile_data()
{
    // The number of the progress call that answers false. It has to be a call that is really made,
    // or the document would be finished and the test would fail.
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<bool>("fileExisted");
    QTest::newRow("while laying out, new file") << 1 << false;
    QTest::newRow("while painting, new file") << 5 << false;
    QTest::newRow("while painting, old file kept") << 5 << true;
}

void PdfOutputTest::cancelledPdfLeavesNoFile()
{
    QFETCH(int, cancelAt);
    QFETCH(bool, fileExisted);
    // A folder for each row, not the shared one, so that the listing at the end shows nothing from
    // other tests.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
    const QByteArray old = "an older document";
    if (fileExisted) {
        // The file object ends with this block, which closes the file and writes its contents out
        // before the printing starts.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    InventoryDatabase database;
    int calls = 0;
    int lastTotal = 0;
    const bool written = writeInventoryPdf(loaded(database, threeRooms(150)), QFile::encodeName(pdf).toStdString(),
                                           SheetWords::from(russianMessages()), kHeader, [&](int, int total) {
                                               lastTotal = total;
                                               // With cancelAt 5 the calls 1 to 4 answer true and
                                               // the fifth false; with 1 the very first call
                                               // cancels.
                                               return ++calls < cancelAt;
                                           });
    QVERIFY(!written);
    // No further progress call may come after the one that answered false.
    QCOMPARE(calls, cancelAt);
    // The total is checked in every row, so it must already be known at the first call, while
    // pages are still being laid out.
    QCOMPARE(lastTotal, 6);
    // Hidden files are listed too, so that a partly written file under a hidden name would be
    // noticed.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (fileExisted) {
        QCOMPARE(left, QStringList{QStringLiteral("cancelled.pdf")});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The older document must be unchanged to the byte, so cancelling may neither empty nor
        // replace it.
        QCOMPARE(file.readAll(), old);
    } else {
        QCOMPARE(left, QStringList());
    }
}

VORSEL_TEST_MAIN(PdfOutputTest)
#include "pdf_output_test.moc"
