// What a stocktake gives out: the inventory list and the discrepancy sheet as PDF, read back by pdftotext, in the
// print preview and through the window's menu; and the results as CSV, read back by the program's own CSV reader.

#include "stocktaking/stocktake_window_fixture.h"
#include "support/pdf_pages.h"
#include "support/test_main.h"

#include "stocktaking/stocktake_report.h"
#include "stocktaking/stocktake_sheets.h"

#include <QAction>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The pages of a PDF as pdftotext gives them back.
QStringList pdfPages(const QString& pdf)
{
    // This helper returns a value, so it can't use QVERIFY; qFatal ends the whole test program
    // instead of passing empty pages on to a test that would fail for an unclear reason.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("pdftotext failed on %s", qPrintable(pdf));
    // pdftotext ends a page with a form feed, so "text\f" splits into the page and an empty piece
    // after it. That piece is dropped below, or a sheet of one page would count as two. At most
    // one piece goes, so a blank page at the end of the PDF itself still counts.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Lets a table row be compared as one string, however wide the gaps between its columns are and
// wherever a cell wraps. The expected text must go through it as well.
QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// The school checked in rooms 101 and 102 from room 101: 1001 found, 1002 ticked by hand, 2001 found in 101, a
// number the database lacks, and the rest missing.
struct Finished
{
    // Declared before the check, which is built over it, so that it is destroyed after it.
    InventoryDatabase database;
    // A pointer, because the check can be built only once the constructor's body has loaded the
    // database and filled in the stocktake.
    std::unique_ptr<StocktakeCheck> check;

    explicit Finished(const char* xml = kSchool, bool finish = true)
    {
        database.loadFromBuffer(xml);
        Stocktake stocktake;
        stocktake.date = "2024-03-01";
        stocktake.institution = "МБОУ «Школа № 5»";
        stocktake.scope.rooms = {schoolRoom("101"), schoolRoom("102")};
        stocktake.commission.chair = "Орлова О. О.";
        stocktake.commission.members = {"Зайцев З. З.", "Кузнецова К. К."};
        // The callback that takes the stocktake does nothing here: these tests look at the report,
        // not at a kept file.
        check = std::make_unique<StocktakeCheck>(database, stocktake, [](const Stocktake&) {});
        // Set before the scans, since it is the room they count as made in. 2001 belongs to room
        // 102, so scanning it here makes it an item found in another room.
        check->setCheckedRoom(database.room(1));
        check->scan("1001", "2024-03-01T10:01:00.000+03:00");
        check->scan("2001", "2024-03-01T10:02:00.000+03:00");
        check->scan("X-1", "2024-03-01T10:03:00.000+03:00");
        // Lines count from 0 in the order of the scope: 0 is 1001 and 1 is 1002.
        check->tick(1, "2024-03-01T10:04:00.000+03:00");
        // Finishing is what turns the lines not scanned, INV-7 and 2002, into missing ones.
        // Without it they stay "not scanned", which stocktakeUnderWay relies on.
        if (finish)
            check->finish("2024-03-01T11:00:00.000+03:00");
    }

    // Built anew from the check at each call. The language given here covers the report's own
    // texts; the PDF and CSV writers take one too, so a caller wanting English must pass it to
    // both.
    StocktakeReport report(UiLanguage language = UiLanguage::Russian)
    {
        return stocktakeReport(*check, language, QStringLiteral("school.xml"));
    }
};

// The sheet written to a PDF in a folder that lasts as long as the test program.
QString pdfPath(const StocktakeReport& report, StocktakeSheet sheet, UiLanguage language = UiLanguage::Russian)
{
    // The caller reads the file after this function has returned, so a local folder would be gone
    // by then. The counter gives each call its own name, sheet1.pdf, sheet2.pdf and so on, and no
    // sheet overwrites an earlier one.
    static QTemporaryDir dir;
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("sheet%1.pdf").arg(++count));
    if (!writeStocktakeSheetPdf(localPath(path), report, sheet, language))
        qFatal("the PDF was cancelled");
    return path;
}

// Unlike pdfPath, this can use a folder of its own: the pages are read into memory before the
// folder is removed on return.
QStringList pdfOf(const StocktakeReport& report, StocktakeSheet sheet, UiLanguage language = UiLanguage::Russian)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    if (!writeStocktakeSheetPdf(localPath(path), report, sheet, language))
        qFatal("the PDF was cancelled");
    return pdfPages(path);
}

// Where each of the texts stands in `text`, which must hold them all in this order.
bool inOrder(const QString& text, const QStringList& parts)
{
    // The search goes on behind the part just found, so a text listed twice must stand there
    // twice, as "Член комиссии:" does for two members. Other text may come between the parts.
    qsizetype at = 0;
    for (const QString& part : parts) {
        at = text.indexOf(part, at);
        if (at < 0) {
            // QVERIFY would say only that the result was false; this names the first part that
            // broke the order.
            qWarning("not found in order: %s", qPrintable(part));
            return false;
        }
        at += part.size();
    }
    return true;
}

} // namespace

// QtTest runs each private slot as a test. The class has no fields, so every test builds its own
// database and check and none depends on another having run.
class StocktakeSheetsTest : public QObject
{
    Q_OBJECT
private slots:
    void inventoryList();
    void discrepancySheet();
    void englishSheets();
    void stocktakeUnderWay();
    void longValueNotCut();
    void signaturesNeverAlone();
    void cancelledPdfLeavesTheFileAlone();
    void resultsAsCsv();
    void windowPrintsAndSaves();
};

// Reads the same report in three ways: as pdftotext's text for headings, counts and signatures, in
// drawing order for the table's rows, and by laid-out lines for what stands at the head and foot
// of the page.
void StocktakeSheetsTest::inventoryList()
{
    // The numbers expected below: 5 lines are 2 found (1001, and 1002 by hand), 1 in another room
    // (2001) and 2 missing (INV-7, 2002). "Actually found" is 2 + 1 + 1 = 4, as it also takes in
    // X-1, which is beyond the list.
    Finished f;
    const QStringList pages = pdfOf(f.report(), StocktakeSheet::InventoryList);
    QCOMPARE(pages.size(), 1);
    const QString text = pages.join(QString());
    QVERIFY(inOrder(text,
                    {ru("МБОУ «Школа № 5»"), ru("Инвентаризационная опись"),
                     ru("Проверено: Кабинеты: 101 Физика, 102 Химия"), ru("Дата инвентаризации: 01.03.2024")}));
    // Every item of the scope in its order with what was found; then what was found beyond the list. The cells in the
    // order they were drawn, a row after the other.
    QVERIFY(inOrder(withoutBlanks(pdfRawText(pdfPath(f.report(), StocktakeSheet::InventoryList))),
                    {withoutBlanks(ru("1 1001 Стол 101 Физика найден")),
                     withoutBlanks(ru("2 1002 Стул 101 Физика найден (вручную)")),
                     withoutBlanks(ru("3 INV-7 Проектор 101 Физика не обнаружен")),
                     withoutBlanks(ru("4 2001 Шкаф 102 Химия найден в другом кабинете: 101 Физика")),
                     withoutBlanks(ru("5 2002 Весы 102 Химия не обнаружен")), withoutBlanks(ru("Выявлено сверх описи")),
                     withoutBlanks(ru("1 X-1 нет в базе: 101 Физика"))}));
    QVERIFY(!text.contains(ru("не завершена")));
    // The counts of what is listed and of what was found (of the list and beyond it), each in words too.
    QVERIFY(inOrder(text,
                    {ru("Всего по описи: 5; найдено: 2; в другом кабинете: 1; не обнаружено: 2; не "
                        "отсканировано: 0;"),
                     ru("сверх описи: 1"), ru("Числится по описи: 5 (пять) предметов"),
                     ru("Фактически найдено: 4 (четыре) предмета"), ru("Председатель комиссии:"), ru("Орлова О. О."),
                     ru("Член комиссии:"), ru("Зайцев З. З."), ru("Член комиссии:"), ru("Кузнецова К. К."),
                     ru("Материально ответственное лицо:"), ru("Иванов"), ru("Материально ответственное лицо:"),
                     ru("Петров")}));
    // The page as laid out: the institution heads it where the database's file name stood, the file's name goes to
    // the foot, and the date line is one line.
    const QStringList lines = pdfPageTexts(pdfPath(f.report(), StocktakeSheet::InventoryList))
                                  .join(QString())
                                  .replace(QChar::Nbsp, QLatin1Char(' '))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Blank lines were dropped above, so the first and last lines are the page's head and foot.
    // This holds because the list fits on one page.
    QVERIFY2(lines.first().trimmed().startsWith(ru("МБОУ «Школа № 5»")), qPrintable(lines.first()));
    QVERIFY(lines.first().trimmed().endsWith(QStringLiteral("01.03.2024")));
    QVERIFY2(lines.last().trimmed().startsWith(QStringLiteral("school.xml")), qPrintable(lines.last()));
    QVERIFY(lines.last().contains(ru("Страница 1 из 1")));
    QVERIFY(!lines.first().contains(QStringLiteral("school.xml")));
    // filter keeps the lines that hold the whole text, so a date line wrapped over two lines would
    // give 0 here.
    QCOMPARE(lines.filter(ru("«__» ____________ 20__ г.")).size(), 1);
}

void StocktakeSheetsTest::discrepancySheet()
{
    Finished f;
    const QString text = pdfOf(f.report(), StocktakeSheet::Discrepancies).join(QString());
    // Without blanks the digits of neighbouring cells run together. Keep this in mind when
    // changing the data, as the last check looks for "1001" in this text: a cell ending in 10
    // before the date 01.03.2024 would form it too.
    const QString flat = withoutBlanks(text);
    // Row numbers start again at 1 in each section. The row of 2001 gives first the room it is
    // listed in, 102, then the room it was found in, 101.
    QVERIFY(
        inOrder(flat,
                {withoutBlanks(ru("Сличительная ведомость")), withoutBlanks(ru("Не обнаружено")),
                 withoutBlanks(ru("1 INV-7 Проектор 101 Физика")), withoutBlanks(ru("2 2002 Весы 102 Химия")),
                 withoutBlanks(ru("Найдено в другом кабинете")), withoutBlanks(ru("1 2001 Шкаф 102 Химия 101 Физика")),
                 withoutBlanks(ru("Нет в базе (излишки)")), withoutBlanks(ru("1 X-1 101 Физика 01.03.2024")),
                 withoutBlanks(ru("Отмечено вручную")), withoutBlanks(ru("1 1002 Стул 101 Физика 01.03.2024")),
                 withoutBlanks(ru("Председатель комиссии:"))}));
    // What was found where it belongs is no discrepancy.
    QVERIFY(!flat.contains(QStringLiteral("1001")));
}

void StocktakeSheetsTest::englishSheets()
{
    Finished f;
    const QString list
        = pdfOf(f.report(UiLanguage::English), StocktakeSheet::InventoryList, UiLanguage::English).join(QString());
    // The PDF sets "fi" as one ligature glyph.
    QVERIFY(inOrder(list.normalized(QString::NormalizationForm_KC),
                    {QStringLiteral("Inventory list"), QStringLiteral("found (by hand)"), QStringLiteral("missing"),
                     QStringLiteral("Found beyond the list"), QStringLiteral("Listed: 5 (five) items"),
                     QStringLiteral("Actually found: 4 (four) items"), QStringLiteral("Chair of the commission:"),
                     QStringLiteral("Page 1 of 1")}));
    // None of the texts looked for here contains "fi", so this sheet is searched without the
    // normalization.
    const QString sheet
        = pdfOf(f.report(UiLanguage::English), StocktakeSheet::Discrepancies, UiLanguage::English).join(QString());
    QVERIFY(inOrder(sheet,
                    {QStringLiteral("Discrepancy sheet"), QStringLiteral("Missing"),
                     QStringLiteral("Found in another room"), QStringLiteral("Not in the database (surplus)"),
                     QStringLiteral("Ticked by hand")}));
}

void StocktakeSheetsTest::stocktakeUnderWay()
{
    Finished f(kSchool, false);
    const QString list = pdfOf(f.report(), StocktakeSheet::InventoryList).join(QString());
    QVERIFY(list.contains(ru("Инвентаризация не завершена")));
    QVERIFY(list.contains(ru("не отсканирован")));
    // The heading "Нет в базе" further down also begins with "Нет". The third part below settles
    // which one was met: the word must come before the next section's heading, so it belongs to
    // the section of missing items.
    const QString sheet = withoutBlanks(pdfOf(f.report(), StocktakeSheet::Discrepancies).join(QString()));
    // Nothing is missing before the stocktake is finished.
    QVERIFY(inOrder(sheet,
                    {withoutBlanks(ru("Не обнаружено")), ru("Нет"), withoutBlanks(ru("Найдено в другом кабинете"))}));
}

void StocktakeSheetsTest::longValueNotCut()
{
    // A name of 8,000 characters: it takes more than a page, and goes on over the next ones whole.
    QString name;
    // The words are numbered from 0, "слово0 слово1 ...", so that a lost, repeated or misplaced
    // one can be told by its number. The value ends with a blank.
    for (int i = 0; name.size() < 8000; ++i)
        name += ru("слово") + QString::number(i) + QLatin1Char(' ');
    const QByteArray xml = QByteArray("<baza><room1 number=\"101\" name=\"Физика\" person=\"Иванов\">"
                                      "<object1 number=\"1001\" name=\"")
        + name.toUtf8() + "\"/><object2 number=\"1002\" name=\"Стул\"/></room1></baza>";
    InventoryDatabase database;
    database.loadFromBuffer(xml.toStdString());
    Stocktake stocktake;
    stocktake.date = "2024-03-01";
    stocktake.scope.rooms = {schoolRoom("101")};
    StocktakeCheck check(database, stocktake, [](const Stocktake&) {});
    const QStringList pages = pdfOf(stocktakeReport(check, UiLanguage::Russian, QStringLiteral("school.xml")),
                                    StocktakeSheet::InventoryList);
    QVERIFY2(pages.size() >= 3, qPrintable(pages.join(QStringLiteral("\n=====\n"))));
    // Every word of the value, each once and in its order, across the pages and their headers.
    const QString text = pages.join(QString());
    static const QRegularExpression word(ru("слово(\\d+)"));
    int expected = 0;
    // A word lost at a page break makes the next number too high, a repeated one makes it too low,
    // and a word split inside its number gives a shorter number.
    for (const QRegularExpressionMatch& match : word.globalMatch(text)) {
        QCOMPARE(match.captured(1).toInt(), expected);
        ++expected;
    }
    // The loop alone would not notice a missing end of the value, so the last word seen is
    // compared with the last word of the name. As the name ends with a blank, its last section is
    // empty and the word is the one before it, -2.
    QCOMPARE(ru("слово%1 ").arg(expected - 1), name.section(QLatin1Char(' '), -2, -2) + QLatin1Char(' '));
    // The row after the long one must still be printed.
    QVERIFY(withoutBlanks(text).contains(withoutBlanks(ru("2 1002 Стул"))));
    for (int page = 0; page < pages.size(); ++page)
        QVERIFY(pages[page].contains(ru("Страница %1 из %2").arg(page + 1).arg(pages.size())));
}

void StocktakeSheetsTest::signaturesNeverAlone()
{
    // Lists of every length around a page's worth: the page of the signatures always holds the list's last row too.
    for (int count = 30; count <= 70; count += 2) {
        QByteArray xml = "<baza><room1 number=\"101\" name=\"Физика\" person=\"Иванов\">";
        // Numbers from N1001 on have the same width, so none is the beginning of another. With N3
        // and N30, looking for the one would also find the other.
        for (int i = 1; i <= count; ++i)
            xml += "<object" + QByteArray::number(i) + " number=\"N" + QByteArray::number(1000 + i)
                + "\" name=\"Стул\"/>";
        xml += "</room1></baza>";
        InventoryDatabase database;
        database.loadFromBuffer(xml.toStdString());
        Stocktake stocktake;
        stocktake.date = "2024-03-01";
        stocktake.scope.rooms = {schoolRoom("101")};
        stocktake.commission.chair = "Орлова О. О.";
        stocktake.commission.members = {"Зайцев З. З.", "Кузнецова К. К.", "Соколова С. С."};
        StocktakeCheck check(database, stocktake, [](const Stocktake&) {});
        const QStringList pages = pdfOf(stocktakeReport(check, UiLanguage::Russian, QStringLiteral("school.xml")),
                                        StocktakeSheet::InventoryList);
        // For a list of 30 items this is N1030, the number in its last row.
        const QString last = QStringLiteral("N%1").arg(1000 + count);
        for (const QString& page : pages) {
            if (page.contains(ru("Председатель комиссии:")))
                QVERIFY2(page.contains(last), qPrintable(QString::number(count)));
        }
        // The date line to be filled in must stand on the last page, whichever page the chair's
        // line came on.
        QVERIFY(pages.last().contains(ru("«__»")));
    }
}

void StocktakeSheetsTest::cancelledPdfLeavesTheFileAlone()
{
    Finished f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("earlier");
    file.close();
    int calls = 0;
    // The callback returns true at its first call and false at its second, which cancels the
    // writing. The count of exactly 2 below shows that the writer got that far and did not call
    // again after the refusal.
    QVERIFY(!writeStocktakeSheetPdf(localPath(path), f.report(), StocktakeSheet::InventoryList, UiLanguage::Russian,
                                    [&](int, int) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("earlier"));
    // Hidden files are counted too, so a temporary file left behind under a dotted name would make
    // this 2.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void StocktakeSheetsTest::resultsAsCsv()
{
    Finished f;
    const std::string text = stocktakeCsvText(f.report(), UiLanguage::Russian);
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // with the UTF-8 byte order mark.
    QVERIFY(text.rfind("\xEF\xBB\xBF", 0) == 0);
    // Read back by Python's csv module, as a spreadsheet reads a semicolon-separated file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("results.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
    file.close();
    QProcess python;
    // "utf-8-sig" takes the byte order mark off, which would otherwise stick to the first heading.
    // newline='' leaves the line ends to the csv module, and writing bytes keeps the output UTF-8
    // whatever the locale.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    for row in csv.reader(f, delimiter=';'):\n"
                                 "        sys.stdout.buffer.write(('|'.join(row) + '\\n').encode())\n"),
                  file.fileName()});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList rows
        = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The scans were stamped from 10:01 to 10:04 at +03:00, and the rows give the same moments in
    // UTC, 07:01 to 07:04. A missing item has four empty cells after its state: both cells of the
    // room found in, the time and the mark for by hand.
    QCOMPARE(rows,
             (QStringList{
                 ru("Инвентарный номер|Название|Описание|Ответственный|Номер кабинета по описи|Кабинет по описи|"
                    "Состояние|Номер кабинета, где найден|Кабинет, где найден|Время|Вручную"),
                 ru("1001|Стол|дуб|Иванов|101|Физика|найден|101|Физика|01.03.2024 07:01:00|"),
                 ru("1002|Стул||Петров|101|Физика|найден|101|Физика|01.03.2024 07:04:00|да"),
                 ru("INV-7|Проектор||Иванов|101|Физика|не обнаружен||||"),
                 ru("2001|Шкаф||Петров|102|Химия|найден в другом кабинете|101|Физика|01.03.2024 07:02:00|"),
                 ru("2002|Весы||Иванов|102|Химия|не обнаружен||||"),
                 ru("X-1||||||нет в базе|101|Физика|01.03.2024 07:03:00|"),
             }));
    QVERIFY(text.find("\r\n") != std::string::npos);
    // One heading, five items and X-1 make seven lines. This also catches an empty line, which
    // SkipEmptyParts would have hidden above.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(7));
}

void StocktakeSheetsTest::windowPrintsAndSaves()
{
    WindowRun run;
    run.start(StocktakeScope{StocktakeScope::Kind::Rooms, {schoolRoom("101")}, {}});
    run.scan(QStringLiteral("1001"));

    // The preview shows the pages, and the printing goes from there.
    int pages = 0;
    // Queued before the key is pressed, because the dialog runs inside that key press. The step
    // waits for the preview to have pages, notes their number and closes the dialog without
    // printing.
    DialogScript::queueDialogStep(QStringLiteral("StocktakePrintPreview"), [&](QDialog& dialog) {
        QPrintPreviewWidget* preview = dialog.findChild<QPrintPreviewWidget*>();
        QVERIFY(preview);
        QTRY_VERIFY(preview->pageCount() > 0);
        pages = preview->pageCount();
        dialog.reject();
    });
    QTest::keyClick(run.scanEdit(), Qt::Key_P, Qt::ControlModifier);
    // No step left over means that the preview did open; otherwise the step would still be waiting
    // and pages would be 0.
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QCOMPARE(pages, 1);

    // The discrepancy sheet to a PDF file chosen in the save dialog, offered beside the database.
    const QString pdf = run.dir.filePath(QStringLiteral("ведомость.pdf"));
    // The answer must be queued before the action asks for a name. It differs from the name
    // offered, school-vedomost.pdf, so reading this path shows that the chosen name was used.
    DialogScript::queueFileName(pdf);
    run.control<QAction>("PdfDiscrepanciesAction")->trigger();
    // Counts the file dialogs shown so far, so it has to come before the CSV is saved through a
    // second one.
    QCOMPARE(DialogScript::shownFileDialogs().size(), 1);
    QCOMPARE(DialogScript::shownFileDialogs().front().initialFileName,
             run.dir.filePath(QStringLiteral("school-vedomost.pdf")));
    QVERIFY(pdfPages(pdf).join(QString()).contains(ru("Сличительная ведомость")));
    QCOMPARE(run.message(), ru("Сохранено в PDF: ") + pdf);

    const QString csv = run.dir.filePath(QStringLiteral("итоги.csv"));
    DialogScript::queueFileName(csv);
    QTest::keyClick(run.scanEdit(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The row is compared only up to the time, since the window stamps the scan with the moment it
    // was made.
    QVERIFY(file.readAll().contains(ru("1001;Стол;дуб;Иванов;101;Физика;найден;101;Физика;").toUtf8()));
    // After the preview and both save dialogs the keyboard is back in the scan field, where the
    // next scan will be typed.
    QCOMPARE(QApplication::focusWidget(), run.scanEdit());
    QCOMPARE(run.unexpected, 0);
}

VORSEL_TEST_MAIN(StocktakeSheetsTest)
#include "stocktake_sheets_test.moc"
