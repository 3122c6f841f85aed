/*
 * Supplies the wording of the label sheets, the calibration page and the label commands in Russian
 * or English, and formats the lengths and sheet formats that go with it. Two builders each fill a
 * complete set of texts, which is built once and then handed out by reference. A format's name
 * takes its pattern from such a set and its two lengths from the millimetre formatter, so the
 * words and the decimal sign follow the same language.
 */
#include "labels/label_texts.h"

#include <QLocale>

namespace vorsel {

namespace {

LabelTexts russianTexts()
{
    // A field left unset here or in englishTexts() still compiles and stays an empty string, so a
    // new field needs a line in both builders.
    LabelTexts t;
    t.room = QString::fromUtf8("Кабинет %1 %2");
    t.noNumber = QString::fromUtf8("Нет инвентарного номера");
    t.code128NotAscii = QString::fromUtf8("Code 128 не построен: в номере есть знаки не из набора ASCII");
    t.code128TooLong = QString::fromUtf8("Code 128 не построен: номер слишком длинный для этикетки");
    t.qrTooLong = QString::fromUtf8("QR не построен: номер слишком длинный для этикетки");
    t.calibrationTitle = QString::fromUtf8("Калибровка этикеток: %1");
    t.calibrationOffset = QString::fromUtf8("Смещение: по горизонтали %1 мм, по вертикали %2 мм");
    t.calibrationHint = QString::fromUtf8(
        "Наложите эту страницу на лист этикеток и посмотрите на просвет. Если рамки сдвинуты относительно этикеток, "
        "измерьте сдвиг по линейкам и введите его в поля смещения (вправо и вниз — положительные числа).");
    t.printMenu = QString::fromUtf8("Печать этикеток…");
    t.pdfMenu = QString::fromUtf8("Этикетки в PDF…");
    t.pdfDialogTitle = QString::fromUtf8("Этикетки в PDF");
    t.pdfDialogFilter = QString::fromUtf8("Документы PDF|*.pdf");
    t.progress = QString::fromUtf8("Подготовка этикеток…");
    t.cancel = QString::fromUtf8("Отмена");
    t.pdfSaved = QString::fromUtf8("Этикетки сохранены в PDF");
    // The markers are filled by number, lowest first, so a translation may move them about but has
    // to keep all four.
    t.formatName = QString::fromUtf8("A4, %1×%2, %3×%4 мм");
    t.customFormat = QString::fromUtf8("Свой формат");
    return t;
}

LabelTexts englishTexts()
{
    LabelTexts t;
    t.room = QStringLiteral("Room %1 %2");
    t.noNumber = QStringLiteral("No inventory number");
    t.code128NotAscii = QStringLiteral("No Code 128: the number holds characters outside printable ASCII");
    t.code128TooLong = QStringLiteral("No Code 128: the number is too long for this label");
    t.qrTooLong = QStringLiteral("No QR code: the number is too long for this label");
    t.calibrationTitle = QStringLiteral("Label calibration: %1");
    t.calibrationOffset = QStringLiteral("Offset: horizontal %1 mm, vertical %2 mm");
    t.calibrationHint = QStringLiteral(
        "Lay this page on a sheet of labels and hold both against the light. If the frames are shifted from the "
        "labels, measure the shift on the rulers and enter it as the offset (right and down are positive).");
    t.printMenu = QStringLiteral("Print labels…");
    t.pdfMenu = QStringLiteral("Labels to PDF…");
    t.pdfDialogTitle = QStringLiteral("Labels to PDF");
    t.pdfDialogFilter = QStringLiteral("PDF documents|*.pdf");
    t.progress = QStringLiteral("Preparing labels…");
    t.cancel = QStringLiteral("Cancel");
    t.pdfSaved = QStringLiteral("Labels are saved as PDF");
    t.formatName = QStringLiteral("A4, %1×%2, %3×%4 mm");
    t.customFormat = QStringLiteral("Custom format");
    return t;
}

} // namespace

const LabelTexts& LabelTexts::of(UiLanguage language)
{
    // Both sets are built on the first call and live until the program ends, so a returned
    // reference stays valid after the language changes.
    static const LabelTexts russian = russianTexts();
    static const LabelTexts english = englishTexts();
    return language == UiLanguage::English ? english : russian;
}

QString millimetres(double value, UiLanguage language)
{
    const QLocale locale(language == UiLanguage::English ? QLocale::English : QLocale::Russian);
    // Two fixed decimals round the value and put a decimal sign in the text for the trimming
    // below: 42.296 becomes 42.30, then 42.3.
    QString text = locale.toString(value, 'f', 2);
    // 42.30 -> 42.3, 70.00 -> 70
    const QChar point = locale.decimalPoint().at(0);
    // Zeros are cut only behind the decimal sign: 100.00 shrinks to "100." and the loop stops
    // there, which keeps the zeros of the whole part.
    while (text.contains(point) && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(1);
    return text;
}

QString formatName(int columns, int rows, double width, double height, UiLanguage language)
{
    // The first two calls fill %1 and %2, the last one %3 and %4 in a single pass. In English 3,
    // 7, 70 and 42.3 give "A4, 3×7, 70×42.3 mm".
    return LabelTexts::of(language).formatName.arg(columns).arg(rows).arg(millimetres(width, language),
                                                                          millimetres(height, language));
}

} // namespace vorsel
