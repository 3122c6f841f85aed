#include "csv/csv_import.h"
#include "csv/csv_reader.h"
#include "csv/import_report.h"
#include "support/csv_texts.h"
#include "support/main_window_fixture.h"

#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QByteArray kEnglishHeader
    = "Room number,Room name,Room description,Room responsible,Inventory number,Name,Description,Responsible\n";

// Every skipped row as "line:number:reason".
QStringList skippedRows(const CsvImportReport& report)
{
    static const char* const reasons[] = {"fields", "character", "no number", "no name", "in database", "repeated"};
    QStringList rows;
    for (const CsvSkippedRow& row : report.skipped)
        rows << QStringLiteral("%1:%2:%3")
                    .arg(row.line)
                    .arg(QString::fromStdString(row.number), QLatin1String(reasons[int(row.reason)]));
    return rows;
}

} // namespace

class CsvImportTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsGoIntoTheDatabase_data();
    void rowsGoIntoTheDatabase();
    void unreadableFilesChangeNothing_data();
    void unreadableFilesChangeNothing();
    void reportNamesTwentyRowsAndCountsTheRest_data();
    void reportNamesTwentyRowsAndCountsTheRest();
};

void CsvImportTest::rowsGoIntoTheDatabase_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("skipped");

    const QString none;
    QTest::newRow("Russian header, semicolons, byte order mark")
        << none << kBom + kRussianHeader + "101;Класс;;Иванов;7;Стол;дуб;Петров\r\n"
        << ru("101,Класс,,Иванов:7,Стол,дуб,Петров") << QStringList();
    QTest::newRow("English header, commas, LF, no byte order mark")
        << none << kEnglishHeader + "101,Class,,Ivanov,7,Desk,\"oak, old\",Smith\n"
        << ru("101,Class,,Ivanov:7,Desk,oak, old,Smith") << QStringList();
    QTest::newRow("tabs") << none
                          << QByteArray("Room number\tRoom name\tInventory number\tName\r\n101\tClass\t7\tDesk;big\r\n")
                          << ru("101,Class,,:7,Desk;big,,") << QStringList();
    QTest::newRow("Windows-1251")
        << none
        << QByteArray(
               "\xcd\xee\xec\xe5\xf0 \xea\xe0\xe1\xe8\xed\xe5\xf2\xe0;\xc8\xed\xe2\xe5\xed\xf2\xe0\xf0\xed\xfb\xe9"
               " \xed\xee\xec\xe5\xf0;\xcd\xe0\xe7\xe2\xe0\xed\xe8\xe5\r\n"
               "12\xe0;7;\xd1\xf2\xee\xeb \xb9"
               "5\r\n")
        << ru("12а,,,:7,Стол №5,,") << QStringList();
    QTest::newRow("byte order mark before Windows-1251")
        << none << kBom + QByteArray("Room number;Name;Inventory number\r\n1;\xd1\xf2\xee\xeb;7\r\n")
        << ru("1,,,:7,Стол,,") << QStringList();
    QTest::newRow("columns in any order, unknown ones ignored, blanks and case in names")
        << none << QByteArray("Name;Notes; room NUMBER ;Inventory number;Название кабинета\r\nDesk;x;101;7;Класс\r\n")
        << ru("101,Класс,,:7,Desk,,") << QStringList();
    QTest::newRow("room found by number keeps its attributes")
        << ru("101,Старое,есть,Иванов:1,Шкаф,,")
        << kRussianHeader + "101;Новое;другое;Петров;7;Стол;;\r\n102;Второй;;;8;Стул;;\r\n102;Иной;;;9;Парта;;\r\n"
        << ru("101,Старое,есть,Иванов:1,Шкаф,,;7,Стол,,|102,Второй,,:8,Стул,,;9,Парта,,") << QStringList();
    QTest::newRow("room rows without items")
        << ru("1,A,,") << kRussianHeader + "1;B;;;;;;\r\n2;C;d;e;;;;\r\n2;X;;;;;;\r\n"
        << ru("1,A,,|2,C,d,e") << QStringList();
    QTest::newRow("blank lines are no rows") << none << kRussianHeader + "\r\n1;A;;;7;Стол;;\r\n\r\n\n"
                                             << ru("1,A,,:7,Стол,,") << QStringList();
    QTest::newRow("number in the database")
        << ru("1,A,,:7,Стол,,") << kRussianHeader + "2;B;;;7;Другой стол;;\r\n2;B;;;8;Стул;;\r\n"
        << ru("1,A,,:7,Стол,,|2,B,,:8,Стул,,") << QStringList{QStringLiteral("2:7:in database")};
    QTest::newRow("number repeats an earlier row")
        << none << kRussianHeader + "1;A;;;7;Стол;;\r\n1;A;;;7;Стул;;\r\n"
        << ru("1,A,,:7,Стол,,") << QStringList{QStringLiteral("3:7:repeated")};
    QTest::newRow("a skipped row does not reserve its number")
        << none << kRussianHeader + "1;A;;;7;;;\r\n1;A;;;7;Стул;;\r\n"
        << ru("1,A,,:7,Стул,,") << QStringList{QStringLiteral("2:7:no name")};
    QTest::newRow("no name, no number") << none << kRussianHeader + "1;A;;;7;;дуб;\r\n1;A;;;;Стол;;\r\n"
                                        << QString()
                                        << QStringList{QStringLiteral("2:7:no name"), QStringLiteral("3::no number")};
    QTest::newRow("wrong number of fields")
        << none << kRussianHeader + "1;A;;;7;Стол;;;\r\n1;A;;;8;Стул\r\n1;A;;;9;Парта;;\r\n"
        << ru("1,A,,:9,Парта,,") << QStringList{QStringLiteral("2:7:fields"), QStringLiteral("3:8:fields")};
    QTest::newRow("control character") << none
                                       << kRussianHeader + QByteArray("1;A;;;7;Ст\x01ол;;\r\n1;A;;;8;Стул;;\r\n")
                                       << ru("1,A,,:8,Стул,,") << QStringList{QStringLiteral("2:7:character")};
    QTest::newRow("lines counted through quoted line breaks")
        << none << kRussianHeader + "1;\"A\r\nB\";;;7;Стол;\"x\ny\";\r\n1;\"A\r\nB\";;;7;Стул;;\r\n"
        << ru("1,A\r\nB,,:7,Стол,x\ny,") << QStringList{QStringLiteral("5:7:repeated")};
}

void CsvImportTest::rowsGoIntoTheDatabase()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, file);
    QFETCH(QString, after);
    QFETCH(QStringList, skipped);
    InventoryDatabase database;
    database.loadFromBuffer(databaseText(before).toStdString());
    const CsvImportReport report = importCsv(database, parseCsv(file.toStdString()));
    QCOMPARE(databaseDescription(database), after);
    QCOMPARE(skippedRows(report), skipped);
}

void CsvImportTest::unreadableFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("reason");
    QTest::addColumn<long>("line");
    QTest::newRow("empty") << QByteArray() << int(CsvError::Reason::Empty) << 1L;
    QTest::newRow("byte order mark alone") << kBom << int(CsvError::Reason::Empty) << 1L;
    QTest::newRow("blank lines alone") << QByteArray("\r\n\r\n") << int(CsvError::Reason::Empty) << 1L;
    QTest::newRow("unterminated quote") << kRussianHeader + "1;A;;;7;Стол;;\r\n1;\"A;;;8;Стул;;\r\n2;B;;;9;x;;\r\n"
                                        << int(CsvError::Reason::UnterminatedQuote) << 3L;
    QTest::newRow("text after a closing quote") << kRussianHeader + "1;A;;;7;Стол;;\r\n1;\"A\"B;;;8;Стул;;\r\n"
                                                << int(CsvError::Reason::TextAfterQuote) << 3L;
    QTest::newRow("header names no room number")
        << QByteArray("Name;Inventory number\r\nСтол;7\r\n") << int(CsvError::Reason::UnknownHeader) << 1L;
    QTest::newRow("no header at all") << QByteArray("1;A;;;7;Стол;;\r\n") << int(CsvError::Reason::UnknownHeader) << 1L;
    QTest::newRow("neither UTF-8 nor Windows-1251")
        << QByteArray("Room number;Name\r\n1;\xc0\x98\r\n") << int(CsvError::Reason::NotWindows1251) << 2L;
}

void CsvImportTest::unreadableFilesChangeNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(int, reason);
    QFETCH(long, line);
    InventoryDatabase database;
    database.loadFromBuffer(databaseText(ru("1,A,,:5,Шкаф,,")).toStdString());
    const std::string before = database.serialize();
    try {
        importCsv(database, parseCsv(file.toStdString()));
        QFAIL("the file was read");
    } catch (const CsvError& error) {
        QCOMPARE(int(error.reason()), reason);
        QCOMPARE(error.line(), line);
    }
    QCOMPARE(database.serialize(), before);
}

void CsvImportTest::reportNamesTwentyRowsAndCountsTheRest_data()
{
    QTest::addColumn<int>("skippedRows");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << false << ru("Добавлено кабинетов: 1, элементов: 1.");
    QTest::newRow("one, English") << 1 << true
                                  << QStringLiteral("Rooms added: 1, elements added: 1.\nRows skipped: 1.\n"
                                                    "Line 3, inventory number \"7\": the inventory number repeats an "
                                                    "earlier row");
    QTest::newRow("twenty") << 20 << false << QString();
    QTest::newRow("twenty-five") << 25 << false << QString();
}

void CsvImportTest::reportNamesTwentyRowsAndCountsTheRest()
{
    QFETCH(int, skippedRows);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    QByteArray file = kRussianHeader + "1;A;;;7;Стол;;\r\n";
    for (int i = 0; i < skippedRows; ++i)
        file += "1;A;;;7;Стул;;\r\n";
    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    const QString text = importReportText(importCsv(database, parseCsv(file.toStdString())),
                                          english ? englishMessages() : russianMessages());
    if (!expected.isEmpty())
        QCOMPARE(text, expected);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int listed = std::min(skippedRows, kReportedSkippedRows);
    QCOMPARE(lines.size(), 1 + (skippedRows > 0 ? 1 + listed : 0) + (skippedRows > kReportedSkippedRows ? 1 : 0));
    if (skippedRows > 0) {
        QCOMPARE(lines.at(1),
                 (english ? QStringLiteral("Rows skipped: %1.") : ru("Пропущено строк: %1.")).arg(skippedRows));
        QVERIFY(lines.at(1 + listed).startsWith(ru("Строка %1,").arg(2 + listed)) || english);
    }
    if (skippedRows > kReportedSkippedRows)
        QCOMPARE(lines.last(), ru("…и ещё строк: %1").arg(skippedRows - kReportedSkippedRows));
}

QTEST_GUILESS_MAIN(CsvImportTest)
#include "csv_import_test.moc"
