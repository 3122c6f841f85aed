/*
 * Writes label and calibration PDFs from a filled database and checks them by reading them back:
 * words with their positions, page counts and scanned codes. Positions are compared with a grid
 * worked out here and not with the one the program draws by, so an error in the layout code can't
 * hide itself. PDF positions come in points and formats in millimetres; middle converts between
 * them. Places on a sheet count from 0, row by row, while pages and printed numbers count from 1.
 */
#include "labels/label_output.h"
#include "support/label_pages.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets a LabelFormat be a column of test data, which is stored as a QVariant. The macro has to
// stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(vorsel::LabelFormat)

using namespace vorsel;
using namespace vorsel::test;

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Points per millimetre: 72 points and 25.4 mm to the inch, about 2.835.
constexpr double kPt = 72 / 25.4;

// Centre of a word in millimetres. Testing the centre and not the whole box keeps font ascents and
// side bearings from deciding whether a word is inside its label.
QPointF middle(const PdfWord& word)
{
    return QPointF((word.left + word.right) / 2 / kPt, (word.top + word.bottom) / 2 / kPt);
}

// Where a label of the grid stands, worked out here from the sheet's own description.
QRectF expectedRect(const LabelFormat& f, int slot, QPointF offset)
{
    // Places run along the rows. With customFormat, slot 3 is row 1, column 1, so without an
    // offset x = 20 + 80 + 10 = 110 and y = 30 + 50 + 5 = 85.
    const int row = slot / f.columns;
    const int column = slot - row * f.columns;
    const double x = f.leftMargin + column * f.labelWidth + column * f.columnGap + offset.x();
    const double y = f.topMargin + row * f.labelHeight + row * f.rowGap + offset.y();
    return QRectF(x, y, f.labelWidth, f.labelHeight);
}

// Six labels to a sheet with gaps both ways, ending at 20 + 2 × 80 + 10 = 190 mm across and 30 + 3
// × 50 + 2 × 5 = 190 mm down. Other tests push single values past the limits from here.
LabelFormat customFormat()
{
    LabelFormat format;
    format.id = QStringLiteral("custom");
    format.columns = 2;
    format.rows = 3;
    format.labelWidth = 80;
    format.labelHeight = 50;
    format.leftMargin = 20;
    format.topMargin = 30;
    format.columnGap = 10;
    format.rowGap = 5;
    return format;
}

// Items "N0001" ... "Nxxxx" in one room, or spread over several rooms of `perRoom` items.
void numberedItems(InventoryDatabase& database, int count, int perRoom)
{
    std::vector<LabelTestRoom> rooms;
    for (int i = 1; i <= count; ++i) {
        // True for the first item, so there is a room before back() is used, and again after each
        // perRoom items. Seven items by five give room 101 with N0001 to N0005 and room 102 with
        // the other two. perRoom must not be 0.
        if ((i - 1) % perRoom == 0)
            rooms.push_back({QString::number(100 + int(rooms.size()) + 1), ru("Класс"), {}});
        // Padded to four digits, which is the form the grid test searches for.
        rooms.back().items.emplace_back(QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), ru("Стул"));
    }
    fillLabelDatabase(database, rooms);
}

} // namespace

// The tests share one temporary directory, removed with the test object; each test that writes a
// PDF uses a file name of its own.
class LabelSheetsTest : public QObject
{
    Q_OBJECT
private slots:
    void labelsFillTheSheetsFromTheStartPosition_data();
    void labelsFillTheSheetsFromTheStartPosition();
    void roomsAreTakenInTheRequestedOrder();
    void longTextsAreCutVisiblyOnTheLabel_data();
    void longTextsAreCutVisiblyOnTheLabel();
    void doorLabelsCarryNumberAndName();
    void calibrationPageShowsEveryPositionShifted_data();
    void calibrationPageShowsEveryPositionShifted();
    void cancelledPdfLeavesTheOldFile();
    void formatsThatDoNotFitAreRefused_data();
    void formatsThatDoNotFitAreRefused();

private:
    QString pdfPath(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The rows sit on the edges of a sheet: exactly full, one label over, the rest of a sheet after
// the first place, and a start on the last place, where one label stays and the next moves to
// sheet two.
void LabelSheetsTest::labelsFillTheSheetsFromTheStartPosition_data()
{
    QTest::addColumn<LabelFormat>("format");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("sheets");
    for (const LabelFormat& format : standardLabelFormats()) {
        const int perSheet = format.labelsPerSheet();
        const QByteArray id = format.id.toLatin1();
        QTest::newRow(id + " one full sheet") << format << 0 << perSheet << QPointF() << 1;
        QTest::newRow(id + " one more than a sheet") << format << 0 << perSheet + 1 << QPointF() << 2;
        QTest::newRow(id + " from the second") << format << 1 << perSheet - 1 << QPointF() << 1;
        QTest::newRow(id + " from the last") << format << perSheet - 1 << 2 << QPointF(1.5, -1) << 2;
        // Starts on the second place of the second row, so a full sheet's worth of labels has to
        // run over onto a second one.
        QTest::newRow(id + " mid-row, shifted") << format << format.columns + 1 << perSheet << QPointF(-2, 3) << 2;
    }
    // Three places skipped and seven labels make ten places, on sheets of six.
    QTest::newRow("custom with gaps") << customFormat() << 3 << 7 << QPointF(0.5, 0.5) << 2;
}

// Every label stands in its own place of the grid, counted on from the start position, on the sheet it belongs to,
// with the calibration offset; the places before the start stay empty.
void LabelSheetsTest::labelsFillTheSheetsFromTheStartPosition()
{
    QFETCH(LabelFormat, format);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QPointF, offset);
    QFETCH(int, sheets);
    InventoryDatabase database;
    // Rooms of five items, so the labels have to run on across room borders without a gap.
    numberedItems(database, count, 5);
    LabelRequest request;
    request.rooms = allRoomPositions(database);
    request.format = format;
    request.start = start;
    request.offset = offset;
    QCOMPARE(labelCount(database, request), count);
    QCOMPARE(sheetCount(format, start, count), sheets);

    const QString pdf = pdfPath(QStringLiteral("grid.pdf"));
    std::vector<std::pair<int, int>> progress;
    // Returning true lets the writing go on; cancelledPdfLeavesTheOldFile covers the other answer.
    QVERIFY(writeLabelsPdf(database, QFile::encodeName(pdf).toStdString(), request, [&](int done, int total) {
        progress.emplace_back(done, total);
        return true;
    }));
    QCOMPARE(pdfPageCount(pdf), sheets);
    QVERIFY(!progress.empty());
    // The last report must be the finished one, with all sheets done.
    QCOMPARE(progress.back(), std::make_pair(sheets, sheets));

    int found = 0;
    for (const PdfWord& word : pdfWords(pdf)) {
        // Picks the item numbers out of the other words on a label.
        if (!QRegularExpression(QStringLiteral("^N\\d{4}$")).match(word.text).hasMatch())
            continue;
        ++found;
        // N0001 is index 0. With 24 places and start 23, N0002 has index 1 and place 24, which is
        // page 24 / 24 + 1 = 2 and slot 0 there.
        const int index = word.text.mid(1).toInt() - 1;
        const int place = start + index;
        QCOMPARE(word.page, place / format.labelsPerSheet() + 1);
        const QRectF rect = expectedRect(format, place % format.labelsPerSheet(), offset);
        QVERIFY2(rect.contains(middle(word)), qPrintable(word.text));
    }
    // The loop checks only the words it meets, so a label missing from the PDF shows up here.
    QCOMPARE(found, count);
}

void LabelSheetsTest::roomsAreTakenInTheRequestedOrder()
{
    InventoryDatabase database;
    fillLabelDatabase(database,
                      {{QStringLiteral("1"), ru("Первый"), {{QStringLiteral("A1"), ru("Стол")}}},
                       {QStringLiteral("2"), ru("Второй"), {{QStringLiteral("B1"), ru("Стол")}}},
                       {QStringLiteral("3"),
                        ru("Третий"),
                        {{QStringLiteral("C1"), ru("Стол")}, {QStringLiteral("C2"), ru("Стул")}}}});
    LabelRequest request;
    request.format = standardLabelFormats().front();
    // Room 3 comes before room 1, room 2 is left out, and there is no room 9, which must be passed
    // over: 2 + 1 = 3 labels.
    request.rooms = {3, 1, 9};
    QCOMPARE(labelCount(database, request), 3);
    const QString pdf = pdfPath(QStringLiteral("order.pdf"));
    QVERIFY(writeLabelsPdf(database, QFile::encodeName(pdf).toStdString(), request));
    QStringList numbers;
    for (const PdfWord& word : pdfWords(pdf)) {
        if (QRegularExpression(QStringLiteral("^[ABC]\\d$")).match(word.text).hasMatch()) {
            // The count of numbers found so far is the slot of the next one, so this relies on the
            // words coming in label order.
            QVERIFY2(expectedRect(request.format, int(numbers.size()), {}).contains(middle(word)),
                     qPrintable(word.text));
            numbers << word.text;
        }
    }
    QCOMPARE(numbers, QStringList({"C1", "C2", "A1"}));
}

// One wide and one narrow format, each in a different language, because the room line's wording
// also takes up space.
void LabelSheetsTest::longTextsAreCutVisiblyOnTheLabel_data()
{
    QTest::addColumn<QString>("formatId");
    QTest::addColumn<bool>("english");
    QTest::newRow("3x8 russian") << QStringLiteral("a4-3x8") << false;
    QTest::newRow("4x10 english") << QStringLiteral("a4-4x10") << true;
}

// The one place where values may be shortened: the label shows their start and "…", never cut without a mark, and
// the codes still hold the whole number.
void LabelSheetsTest::longTextsAreCutVisiblyOnTheLabel()
{
    QFETCH(QString, formatId);
    QFETCH(bool, english);
    const QString longName = ru("Шкаф металлический для хранения документов и наглядных пособий кабинета физики, "
                                "двухстворчатый, с полками и замком, инвентарная карточка номер сорок два");
    const QString longRoomName = ru("Кабинет физики и астрономии с лаборантской и складом оборудования");
    const QString number = QStringLiteral("000123456789");
    InventoryDatabase database;
    fillLabelDatabase(database, {{QStringLiteral("214"), longRoomName, {{number, longName}}}});
    LabelRequest request;
    request.rooms = {1};
    request.format = *standardLabelFormat(formatId);
    request.language = english ? UiLanguage::English : UiLanguage::Russian;
    const QString pdf = pdfPath(QStringLiteral("long.pdf"));
    QVERIFY(writeLabelsPdf(database, QFile::encodeName(pdf).toStdString(), request));
    const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(number), qPrintable(text));
    QVERIFY2(text.contains(english ? QStringLiteral("Room 214") : ru("Кабинет 214")), qPrintable(text));
    // Both the name and the room line run out of room and end in the mark.
    QVERIFY2(text.count(QChar(0x2026)) >= 2, qPrintable(text));
    // These are the last words of the long name; finding them would mean it was not shortened.
    QVERIFY(!text.contains(ru("сорок два")));
    QVERIFY(text.contains(ru("Шкаф")));
    // Reads the codes within the first label's area. Both must give all twelve digits, as a
    // shortened number would name another item.
    QCOMPARE(scannedCodes(pdf, 1, request.format.labelRect(0), m_dir.path()),
             QStringList({"CODE-128:" + number, "QR-Code:" + number}));
}

// A room gets its door label with or without items. The third room has no name, so its label must
// be the bare number.
void LabelSheetsTest::doorLabelsCarryNumberAndName()
{
    InventoryDatabase database;
    fillLabelDatabase(database,
                      {{QStringLiteral("101"), ru("Библиотека"), {{QStringLiteral("1"), ru("Стол")}}},
                       {QStringLiteral("2-15"), ru("Кабинет информатики"), {}},
                       {QStringLiteral("7"), QString(), {}}});
    LabelRequest request;
    request.kind = LabelKind::Rooms;
    request.rooms = allRoomPositions(database);
    request.format = *standardLabelFormat(QStringLiteral("a4-2x8"));
    QCOMPARE(labelCount(database, request), 3);
    const QString pdf = pdfPath(QStringLiteral("doors.pdf"));
    QVERIFY(writeLabelsPdf(database, QFile::encodeName(pdf).toStdString(), request));
    QCOMPARE(pdfPageCount(pdf), 1);
    QStringList perLabel(3);
    for (const PdfWord& word : pdfWords(pdf)) {
        // Words are sorted into labels by position and joined by spaces in the order they are
        // read; words outside the first three places are ignored.
        for (int slot = 0; slot < 3; ++slot) {
            if (expectedRect(request.format, slot, {}).contains(middle(word)))
                perLabel[slot] += (perLabel[slot].isEmpty() ? QString() : QStringLiteral(" ")) + word.text;
        }
    }
    QCOMPARE(perLabel, QStringList({ru("101 Библиотека"), ru("2-15 Кабинет информатики"), QStringLiteral("7")}));
    // No codes on a door.
    QCOMPARE(scannedCodes(pdf, 1, request.format.labelRect(0), m_dir.path()), QStringList());
}

// The offsets go both ways on each axis, so a swapped sign or a swapped axis would put the numbers
// outside their corners.
void LabelSheetsTest::calibrationPageShowsEveryPositionShifted_data()
{
    QTest::addColumn<LabelFormat>("format");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("english");
    QTest::newRow("3x8 unshifted") << *standardLabelFormat(QStringLiteral("a4-3x8")) << QPointF() << false;
    QTest::newRow("4x10 shifted") << *standardLabelFormat(QStringLiteral("a4-4x10")) << QPointF(2.5, -1.5) << true;
    QTest::newRow("custom shifted") << customFormat() << QPointF(-3, 4) << false;
}

void LabelSheetsTest::calibrationPageShowsEveryPositionShifted()
{
    QFETCH(LabelFormat, format);
    QFETCH(QPointF, offset);
    QFETCH(bool, english);
    const UiLanguage language = english ? UiLanguage::English : UiLanguage::Russian;
    const QString pdf = pdfPath(QStringLiteral("calibration.pdf"));
    writeCalibrationPdf(QFile::encodeName(pdf).toStdString(), format, offset, language);
    QCOMPARE(pdfPageCount(pdf), 1);
    const std::vector<PdfWord> words = pdfWords(pdf);
    // Each position's number stands in the top left corner of its shifted frame.
    for (int slot = 0; slot < format.labelsPerSheet(); ++slot) {
        const QRectF rect = expectedRect(format, slot, offset);
        // Only the top left quarter counts, because the same digits may also stand elsewhere on
        // the page.
        const QRectF corner(rect.topLeft(), QSizeF(rect.width() / 2, rect.height() / 2));
        bool found = false;
        for (const PdfWord& word : words)
            found = found || (word.text == QString::number(slot + 1) && corner.contains(middle(word)));
        QVERIFY2(found, qPrintable(QString::number(slot + 1)));
    }
    // The layout output pads with spaces and breaks lines; simplified() turns each run of white
    // space into one space, so the sentence can be found.
    const QString text
        = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
    const QString shift = LabelTexts::of(language).calibrationOffset.arg(millimetres(offset.x(), language),
                                                                         millimetres(offset.y(), language));
    QVERIFY2(text.contains(shift), qPrintable(text));
    // The text looked for above is built from the program's own LabelTexts, so one row is also
    // compared with wording written out here.
    if (english && offset.x() == 2.5)
        QVERIFY(text.contains(QStringLiteral("horizontal 2.5 mm, vertical -1.5 mm")));
}

// Cancels a three-sheet job, 60 labels at 24 to a sheet, after it has begun. An existing file of
// the same name must keep its contents until a new one is complete.
void LabelSheetsTest::cancelledPdfLeavesTheOldFile()
{
    InventoryDatabase database;
    numberedItems(database, 60, 30);
    LabelRequest request;
    request.rooms = allRoomPositions(database);
    request.format = standardLabelFormats().front();
    const QString pdf = pdfPath(QStringLiteral("kept.pdf"));
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    // Closing writes the text out before the PDF is attempted, and lets the same object be opened
    // for reading later.
    old.close();
    int calls = 0;
    QVERIFY(!writeLabelsPdf(database, QFile::encodeName(pdf).toStdString(), request, [&](int done, int) {
        ++calls;
        // Goes on while no sheet is done and stops at the first report of one. Two calls are
        // expected: one that continues and one that cancels.
        return done < 1;
    }));
    QCOMPARE(calls, 2);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old contents"));
    // Hidden files are listed as well, so that a temporary file left beside the target would be
    // noticed.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept")),
             QStringList({"kept.pdf"}));
}

// Each bad row changes one value of a format that fits, so the problem reported can come only from
// that value. The format is taken afresh before each new kind of fault; only the column gap rows
// build on each other.
void LabelSheetsTest::formatsThatDoNotFitAreRefused_data()
{
    QTest::addColumn<LabelFormat>("format");
    QTest::addColumn<int>("problem");
    for (const LabelFormat& format : standardLabelFormats())
        QTest::newRow(format.id.toLatin1()) << format << int(FormatProblem::None);
    LabelFormat f = customFormat();
    QTest::newRow("custom") << f << int(FormatProblem::None);
    f.columnGap = 30; // 20 + 80 + 30 + 80 = 210: the paper's edge exactly
    QTest::newRow("up to the edge") << f << int(FormatProblem::None);
    // Half a millimetre more makes 210.5 and must be refused, so the edge itself is the limit.
    f.columnGap = 30.5;
    QTest::newRow("past the right edge") << f << int(FormatProblem::OffSheet);
    f = customFormat();
    f.rows = 5; // 30 + 5 * 50 + 4 * 5 = 300
    QTest::newRow("past the bottom") << f << int(FormatProblem::OffSheet);
    f = customFormat();
    f.columns = 0;
    QTest::newRow("no columns") << f << int(FormatProblem::NoLabels);
    f = customFormat();
    f.labelHeight = 9.9;
    QTest::newRow("too low") << f << int(FormatProblem::TooSmall);
    f = customFormat();
    f.leftMargin = -1;
    QTest::newRow("negative margin") << f << int(FormatProblem::NegativeSpacing);
    f = customFormat();
    // Each ordering comparison with NaN is false, so a test for "too wide" alone would let it
    // through; the check has to refuse it as well.
    f.labelWidth = qQNaN();
    QTest::newRow("not a number") << f << int(FormatProblem::OffSheet);
}

void LabelSheetsTest::formatsThatDoNotFitAreRefused()
{
    QFETCH(LabelFormat, format);
    QFETCH(int, problem);
    // Compared as int, the type of the data column, so the enum needs no registration as a
    // metatype.
    QCOMPARE(int(checkLabelFormat(format)), problem);
}

VORSEL_TEST_MAIN(LabelSheetsTest)
#include "label_sheets_test.moc"
