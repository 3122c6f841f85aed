/*
 * Tests the barcodes on item labels at three depths: what the encoder accepts, how long a number
 * fits a label of a given width, and whether the codes in a finished PDF scan back to their
 * numbers. The last test computes each label's codes with itemLabelCodes(), then reads the same
 * label from the PDF by scanning it and by extracting its words. A number that a symbol cannot
 * hold is an expected result throughout, and has to come with its status or message.
 */
#include "labels/label_output.h"
#include "support/label_pages.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Asks for labels of every room in the database; the fields not set here keep their defaults.
LabelRequest itemsOf(const InventoryDatabase& database, const LabelFormat& format)
{
    LabelRequest request;
    request.rooms = allRoomPositions(database);
    request.format = format;
    return request;
}

// The range is blank to tilde, 0x20 to 0x7e, so a tab and é both fall outside it. An empty text
// passes.
bool printableAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// The words whose middle lies within an area of a page (mm), in the order the PDF holds them.
QString labelText(const std::vector<PdfWord>& words, int page, const QRectF& areaMm)
{
    // PDF measures in points, 72 to the inch of 25.4 mm, so 10 mm are about 28.3 points.
    const double pt = 72 / 25.4;
    const QRectF area(areaMm.x() * pt, areaMm.y() * pt, areaMm.width() * pt, areaMm.height() * pt);
    QStringList inside;
    for (const PdfWord& word : words) {
        // Going by the middle keeps a word that slightly overhangs the area and leaves out one
        // that merely touches it. Pages count from 1.
        if (word.page == page && area.contains(QPointF((word.left + word.right) / 2, (word.top + word.bottom) / 2)))
            inside << word.text;
    }
    return inside.join(QLatin1Char(' '));
}

} // namespace

class LabelCodesTest : public QObject
{
    Q_OBJECT
private slots:
    void symbolsSayWhatTheyCannotHold_data();
    void symbolsSayWhatTheyCannotHold();
    void code128HoldsWhatFitsTheLabel_data();
    void code128HoldsWhatFitsTheLabel();
    void everyCodeOnAPageScansBackItsNumber_data();
    void everyCodeOnAPageScansBackItsNumber();

private:
    // Holds the PDFs of the scanning test and is removed together with the test object.
    QTemporaryDir m_dir;
};

void LabelCodesTest::symbolsSayWhatTheyCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code128");
    QTest::addColumn<int>("qr");
    const int ok = int(SymbolStatus::Ok);
    const int foreign = int(SymbolStatus::UnsupportedCharacters);
    const int tooLong = int(SymbolStatus::TooLong);
    const int empty = int(SymbolStatus::Empty);
    QTest::newRow("empty") << QString() << empty << empty;
    QTest::newRow("leading zeros") << QStringLiteral("000000012") << ok << ok;
    QTest::newRow("printable ascii") << QStringLiteral("Ab 12/3-x~") << ok << ok;
    QTest::newRow("cyrillic") << ru("ИН-0042") << foreign << ok;
    // The letter fits into one byte but is not ASCII, so Code 128 refuses it just as it does
    // Cyrillic.
    QTest::newRow("latin-1 letter") << QStringLiteral("caf\u00e9") << foreign << ok;
    QTest::newRow("tab") << QStringLiteral("12\t34") << foreign << ok;
    QTest::newRow("emoji") << QStringLiteral("A\U0001F600") << foreign << ok;
    // Plain ASCII, so length is the sole reason for the refusal, and the QR code still takes it.
    QTest::newRow("ascii beyond code 128") << QString(61, QLatin1Char('x')) << tooLong << ok;
    // Small letters need a QR code's byte mode, which ends at 2953 bytes in the largest symbol, so
    // 3000 fit none.
    QTest::newRow("beyond every qr") << QString(3000, QLatin1Char('x')) << tooLong << tooLong;
}

void LabelCodesTest::symbolsSayWhatTheyCannotHold()
{
    QFETCH(QString, text);
    QFETCH(int, code128);
    QFETCH(int, qr);
    const BarcodeSymbol bars = BarcodeSymbol::encode(Symbology::Code128, text);
    const BarcodeSymbol square = BarcodeSymbol::encode(Symbology::Qr, text);
    QCOMPARE(int(bars.status()), code128);
    QCOMPARE(int(square.status()), qr);
    // A code that was made has modules to paint; one that was not has none.
    QCOMPARE(bars.rectangleCount() > 0, bars.isValid());
    QCOMPARE(square.rectangleCount() > 0, square.isValid());
    // A QR code is as high as it is wide; Code 128 has no such rule.
    if (square.isValid())
        QCOMPARE(square.modulesWide(), square.modulesHigh());
}

void LabelCodesTest::code128HoldsWhatFitsTheLabel_data()
{
    QTest::addColumn<QString>("formatId");
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("digits");
    // Bars of 0.25 mm with ten of them as quiet zone on each side, across the label less its padding.
    QTest::newRow("70 mm") << QStringLiteral("a4-3x8") << 18 << 36;
    QTest::newRow("105 mm") << QStringLiteral("a4-2x8") << 31 << 62;
    QTest::newRow("48.5 mm") << QStringLiteral("a4-4x10") << 11 << 22;
}

void LabelCodesTest::code128HoldsWhatFitsTheLabel()
{
    QFETCH(QString, formatId);
    QFETCH(int, letters);
    QFETCH(int, digits);
    // The ids in the rows have to be those of standard formats, as the result is dereferenced
    // directly.
    const LabelFormat& format = *standardLabelFormat(formatId);
    const QSizeF size(format.labelWidth, format.labelHeight);
    const LabelTexts& texts = LabelTexts::of(UiLanguage::English);
    for (const auto& [fill, most] :
         {std::make_pair(QLatin1Char('A'), letters), std::make_pair(QLatin1Char('7'), digits)}) {
        const ItemLabelCodes fits = itemLabelCodes(QString(most, fill), size, texts);
        QVERIFY2(fits.code128.isValid(), qPrintable(QString(most, fill)));
        // The 20 are the quiet zones, ten modules on either side, which have to fit into the box
        // along with the bars.
        QVERIFY(fits.code128Box.width() / (fits.code128.modulesWide() + 20) >= kMinCode128ModuleMm);
        // Two more and not one, so that the digits stay in pairs: 38 digits are 19 symbols, one
        // more than fits.
        const ItemLabelCodes over = itemLabelCodes(QString(most + 2, fill), size, texts);
        QVERIFY(!over.code128.isValid());
        QCOMPARE(over.code128Missing, texts.code128TooLong);
        // The QR code beside it still holds the number.
        QVERIFY(over.qr.isValid());
    }
}

void LabelCodesTest::everyCodeOnAPageScansBackItsNumber_data()
{
    QTest::addColumn<QString>("formatId");
    // A format added to the standard list is tested without a change here.
    for (const LabelFormat& format : standardLabelFormats())
        QTest::newRow(qPrintable(format.id)) << format.id;
}

// Every item label of a page, rendered at 300 dpi and read by zbar: each Code 128 and each QR code gives back its
// number exactly, and a number a code cannot hold is said on its label instead of coded.
void LabelCodesTest::everyCodeOnAPageScansBackItsNumber()
{
    QFETCH(QString, formatId);
    const LabelFormat format = *standardLabelFormat(formatId);
    // Five of these are not ASCII, for which Code 128 has to be refused. The 80 digits need 495
    // modules or 123.75 mm, too wide for the labels above, and the 1200 letters are there to
    // exceed the QR code.
    const QStringList numbers = {
        QStringLiteral("0000000001"),
        QStringLiteral("00420"),
        QStringLiteral("007"),
        QStringLiteral("1234567890123456"),
        QStringLiteral("INV-2024/17"),
        QStringLiteral("ab-12 cd"),
        ru("ИН-0042"),
        ru("Инв. № 15/3"),
        ru("0001-Ш"),
        QStringLiteral("caf\u00e9-1"),
        QStringLiteral("LONG-ASCII-NUMBER-2024-000123"),
        QString(80, QLatin1Char('7')),
        ru("Очень длинный инвентарный номер с кириллицей 0000123"),
        QString(1200, QLatin1Char('Z')),
        QStringLiteral("0"),
        QStringLiteral("X"),
    };
    std::vector<std::pair<QString, QString>> items;
    for (const QString& number : numbers)
        items.emplace_back(number, ru("Предмет"));
    InventoryDatabase database;
    // A single room with the items in the order of `numbers`, so that label i of the PDF belongs
    // to numbers[i].
    fillLabelDatabase(database, {{QStringLiteral("101"), ru("Библиотека"), items}});
    const QString pdf = m_dir.filePath(formatId + QStringLiteral(".pdf"));
    QVERIFY(writeLabelsPdf(database, QFile::encodeName(pdf).toStdString(), itemsOf(database, format)));

    int code128Missing = 0;
    int qrMissing = 0;
    const LabelTexts& texts = LabelTexts::of(UiLanguage::Russian);
    QCOMPARE(pdfPageCount(pdf), sheetCount(format, 0, int(numbers.size())));
    const std::vector<PdfWord> words = pdfWords(pdf);
    for (int i = 0; i < numbers.size(); ++i) {
        const QString& number = numbers.at(i);
        // The same number, size and texts as for the printed label, so this tells what the label
        // ought to show.
        const ItemLabelCodes codes = itemLabelCodes(number, QSizeF(format.labelWidth, format.labelHeight), texts);
        QStringList expected;
        if (codes.code128.isValid())
            expected << QStringLiteral("CODE-128:") + number;
        else
            ++code128Missing;
        if (codes.qr.isValid())
            expected << QStringLiteral("QR-Code:") + number;
        else
            ++qrMissing;
        // The scan need not find the two codes in a fixed order, so the lists are compared sorted.
        expected.sort();
        // Code 128 is refused only for what it cannot carry or what is too narrow to scan; a QR code holds any
        // number of reasonable length.
        if (printableAscii(number) && number.size() <= 16)
            QVERIFY2(codes.code128.isValid(), qPrintable(number));
        if (!printableAscii(number))
            QCOMPARE(codes.code128Missing, texts.code128NotAscii);
        // Takes in the 29 characters of LONG-ASCII-NUMBER-2024-000123, which the limit of 16 for
        // Code 128 leaves out.
        if (number.size() <= 30)
            QVERIFY2(codes.qr.isValid(), qPrintable(number));

        // Sheets count from 0 here and PDF pages from 1, hence the + 1 below.
        const LabelPlace place = labelPlace(format, 0, i);
        const QRectF label = format.labelRect(place.slot);
        // Only this label's area is scanned, so a neighbour's code cannot stand in for a missing
        // one. When neither code fits, nothing at all may be read.
        QCOMPARE(scannedCodes(pdf, place.sheet + 1, label, m_dir.path()), expected);
        // A missing code is said on its own label, in its place, in words the text extraction finds.
        const QString code128Place = labelText(words, place.sheet + 1, codes.code128Box.translated(label.topLeft()));
        const QString qrPlace = labelText(words, place.sheet + 1, codes.qrBox.translated(label.topLeft()));
        // Works both ways: a message has to be printed in full, and where there is none, no word
        // may stand in the code's box.
        QCOMPARE(code128Place, codes.code128Missing);
        QCOMPARE(qrPlace, codes.qrMissing);
    }
    // At least the five numbers that are not ASCII, and below at least the one of 1200 letters.
    // This keeps the refused cases from dropping out of the test unseen.
    QVERIFY(code128Missing >= 5);
    QVERIFY(qrMissing >= 1);
}

VORSEL_TEST_MAIN(LabelCodesTest)
#include "label_codes_test.moc"
