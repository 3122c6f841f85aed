#include "printing/pdf_output.h"
#include "support/main_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const SheetHeader kHeader{QStringLiteral("школа.xml"), QStringLiteral("17.12.2026")};

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("[%1 failed: %2]").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCountOf(const QString& pdf)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of every page, as pdftotext gives it back.
QStringList pageTexts(const QString& pdf)
{
    QStringList pages;
    const int count = pageCountOf(pdf);
    for (int page = 1; page <= count; ++page) {
        const QString number = QString::number(page);
        pages << run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
                      QStringLiteral("-")});
    }
    return pages;
}

// Three rooms: two items, none, and `manyItems` items numbered "ИН-1" ....
QByteArray threeRooms(int manyItems)
{
    QString description = ru("101,Библиотека,первый этаж,Сидорова:1001,Стол,дуб,Иванов;1002,Стул,,|"
                             "102,Пустой класс,,Петров|103,Спортзал,большой,Козлов:");
    QStringList items;
    for (int i = 1; i <= manyItems; ++i)
        items << ru("ИН-%1,Мяч %1,резиновый,Козлов").arg(i);
    return databaseText(description + items.join(QLatin1Char(';')));
}

InventoryDatabase& loaded(InventoryDatabase& database, const QByteArray& text)
{
    database.loadFromBuffer(text.toStdString());
    return database;
}

bool columnHeads(const QString& page, bool english)
{
    const QString pattern = english ? QStringLiteral("No\\..*Inventory.*Name.*Description.*Responsible")
                                    : ru("№.*Инвентарный.*Название.*Описание.*Ответственный");
    return QRegularExpression(pattern).match(page).hasMatch();
}

} // namespace

class PdfOutputTest : public QObject
{
    Q_OBJECT
private slots:
    void everyRoomStartsAPageAndLongTablesContinue();
    void sheetsSpeakTheInterfaceLanguage();
    void emptyDatabaseGivesOnePage();
    void longValuesWrapInsteadOfRunningOff();
    void cancelledPdfLeavesNoFile_data();
    void cancelledPdfLeavesNoFile();

private:
    QTemporaryDir m_dir;
};

void PdfOutputTest::everyRoomStartsAPageAndLongTablesContinue()
{
    InventoryDatabase database;
    const QString pdf = m_dir.filePath(QStringLiteral("rooms.pdf"));
    QVERIFY(writeInventoryPdf(loaded(database, threeRooms(150)), QFile::encodeName(pdf).toStdString(),
                              SheetWords::from(russianMessages()), kHeader));
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A4)")));
    const QStringList pages = pageTexts(pdf);
    const int count = pages.size();
    QVERIFY2(count >= 5, qPrintable(QString::number(count)));

    QList<int> roomOfPage;
    for (int i = 0; i < count; ++i) {
        const QString& page = pages.at(i);
        QVERIFY2(page.contains(ru("школа.xml")) && page.contains(QStringLiteral("17.12.2026")), qPrintable(page));
        QVERIFY2(page.contains(ru("Страница %1 из %2").arg(i + 1).arg(count)), qPrintable(page));
        // The column heads stand above the rows of every page a table takes.
        if (i < 2 || QRegularExpression(ru("ИН-\\d+")).match(page).hasMatch())
            QVERIFY2(columnHeads(page, false), qPrintable(page));
        const QRegularExpressionMatch heading = QRegularExpression(ru("Кабинет (\\d+):")).match(page);
        QVERIFY2(heading.hasMatch(), qPrintable(page));
        roomOfPage << heading.captured(1).toInt();
        const bool continued = page.contains(ru("(продолжение)"));
        QCOMPARE(continued, i > 0 && roomOfPage.at(i - 1) == roomOfPage.at(i));
    }
    // One page each for the small rooms, the rest for the big one.
    QCOMPARE(roomOfPage.count(101), 1);
    QCOMPARE(roomOfPage.count(102), 1);
    QCOMPARE(roomOfPage.count(103), count - 2);
    QCOMPARE(roomOfPage.mid(0, 2), (QList<int>{101, 102}));

    QVERIFY(pages.at(0).contains(ru("Кабинет 101: Библиотека")));
    QVERIFY(pages.at(0).contains(ru("Описание: первый этаж")));
    QVERIFY(pages.at(0).contains(ru("Ответственный: Сидорова")));
    QVERIFY(QRegularExpression(ru("1\\s+1001\\s+Стол\\s+дуб\\s+Иванов")).match(pages.at(0)).hasMatch());
    QVERIFY(QRegularExpression(ru("2\\s+1002\\s+Стул")).match(pages.at(0)).hasMatch());
    QVERIFY(pages.at(0).contains(ru("Всего предметов: 2")));
    QVERIFY(pages.at(0).contains(ru("Ответственный за кабинет:")));
    QVERIFY(pages.at(0).contains(ru("/ Сидорова /")));
    QVERIFY(pages.at(1).contains(ru("Всего предметов: 0")));

    // Each item of the big room stands once, in order, with its position; the count and signature close the room.
    int lastPage = 2;
    for (int item = 1; item <= 150; ++item) {
        const QRegularExpression row(ru("(^|\\n)\\s*%1\\s+ИН-%1\\s+Мяч %1\\s").arg(item));
        int found = -1;
        for (int i = 2; i < count; ++i) {
            if (row.match(pages.at(i)).hasMatch()) {
                QVERIFY2(found < 0, qPrintable(QString::number(item)));
                found = i;
            }
        }
        QVERIFY2(found >= lastPage, qPrintable(QString::number(item)));
        lastPage = found;
    }
    // The closing follows the last row, on the next page when the rows fill theirs.
    QVERIFY(lastPage == count - 1 || (lastPage == count - 2 && !pages.last().contains(ru("Мяч"))));
    QVERIFY(pages.last().contains(ru("Всего предметов: 150")));
    QVERIFY(pages.last().contains(ru("/ Козлов /")));
    for (int i = 2; i < count - 1; ++i)
        QVERIFY(!pages.at(i).contains(ru("Всего предметов")));
}

void PdfOutputTest::sheetsSpeakTheInterfaceLanguage()
{
    InventoryDatabase database;
    const QString pdf = m_dir.filePath(QStringLiteral("english.pdf"));
    QVERIFY(writeInventoryPdf(loaded(database, threeRooms(2)), QFile::encodeName(pdf).toStdString(),
                              SheetWords::from(englishMessages()), kHeader));
    const QStringList pages = pageTexts(pdf);
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(pages.at(i).contains(QStringLiteral("Page %1 of 3").arg(i + 1)));
        QVERIFY(columnHeads(pages.at(i), true));
    }
    QVERIFY(pages.at(0).contains(ru("Room 101: Библиотека")));
    QVERIFY(pages.at(0).contains(QStringLiteral("Items in total: 2")));
    QVERIFY(pages.at(2).contains(ru("Responsible: Козлов")));
}

void PdfOutputTest::emptyDatabaseGivesOnePage()
{
    InventoryDatabase database;
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(writeInventoryPdf(loaded(database, "<baza/>"), QFile::encodeName(pdf).toStdString(),
                              SheetWords::from(russianMessages()), kHeader));
    const QStringList pages = pageTexts(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.at(0).contains(ru("В базе данных нет кабинетов")));
    QVERIFY(pages.at(0).contains(ru("Страница 1 из 1")));
}

void PdfOutputTest::longValuesWrapInsteadOfRunningOff()
{
    // A description of many words, and a name with no blank to break at: both must stay whole on the page.
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << ru("слово%1").arg(i);
    const QString longName = QString(ru("Ы")).repeated(80);
    InventoryDatabase database;
    database.loadFromBuffer(
        databaseText(ru("1,Класс,,:7,%1,%2,Я").arg(longName, words.join(QLatin1Char(' ')))).toStdString());
    const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(writeInventoryPdf(database, QFile::encodeName(pdf).toStdString(), SheetWords::from(russianMessages()),
                              kHeader));
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const QString& word : words)
        QVERIFY2(QRegularExpression(word + QStringLiteral("\\b")).match(text).hasMatch(), qPrintable(word));
    QCOMPARE(text.count(ru("Ы")), 80);
    // Wrapped, the row takes several lines: no line of the page is wider than the paper allows.
    const QString layout = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(layout.split(QLatin1Char('\n')).filter(ru("слово")).size() > 3);
}

void PdfOutputTest::cancelledPdfLeavesNoFile_data()
{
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
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
    const QByteArray old = "an older document";
    if (fileExisted) {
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
                                               return ++calls < cancelAt;
                                           });
    QVERIFY(!written);
    QCOMPARE(calls, cancelAt);
    QCOMPARE(lastTotal, 6);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (fileExisted) {
        QCOMPARE(left, QStringList{QStringLiteral("cancelled.pdf")});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    } else {
        QCOMPARE(left, QStringList());
    }
}

QTEST_MAIN(PdfOutputTest)
#include "pdf_output_test.moc"
