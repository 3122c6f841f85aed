/*
 * Checks the way from CSV bytes to a changed InventoryDatabase. readCsv turns the bytes into a
 * table or throws CsvError, importCsv applies the table and returns a report, and importReportText
 * or unreadableCsvText puts the outcome into words. Problems come at two levels: a file that
 * cannot be read as a whole must leave the database untouched, while a single bad row is refused
 * and listed and the other rows still go in. The data tables write databases in a short text
 * notation, so the expected state can be read beside the file that produces it.
 */
#include "csv/csv_import.h"
#include "csv/csv_reader.h"
#include "csv/import_report.h"
#include "support/csv_texts.h"
#include "support/inventory_notation.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Commas and a bare line feed here, against the semicolons and CRLF of the other files, so that
// the reader has to work out both from the file.
const QByteArray kEnglishHeader
    = "Room number,Room name,Room description,Room responsible,Inventory number,Name,Description,Responsible\n";

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Every refused row as "row:number:reason".
QStringList refused(const CsvImportReport& report)
{
    // Indexed by the numeric value of row.reason, so the order must follow that enumeration. A new
    // reason needs an entry here, or the lookup reads past the array.
    static const char* const reasons[] = {"",         "fields",         "character",    "no number", "no name",
                                          "repeated", "no room number", "no room name", "ambiguous"};
    QStringList rows;
    // The last two values go in through one arg call, so a percent sign inside an inventory number
    // is not taken for a placeholder. Row 8 with number 7 that repeats an earlier one becomes
    // "8:7:repeated".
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
    void missingColumnsAreNamedWithTheExpectedHeaders_data();
    void missingColumnsAreNamedWithTheExpectedHeaders();
    void reportNamesTwentyRowsAndCountsTheRest_data();
    void reportNamesTwentyRowsAndCountsTheRest();
    void windows1251ConvertsEveryByteOfTheCodePage();
    void filesTooLargeOrNotRegularAreRefusedBeforeReading();
};

// In the before and after columns "|" separates rooms, ":" ends a room's own four values and ";"
// separates its items, each written as number, name, description, person. Refused rows use the
// format of refused().
void CsvImportTest::rowsGoIntoTheDatabase_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("refusedRows");

    const QString none;
    QTest::newRow("Russian header, semicolons, byte order mark")
        << none << kBom + kRussianHeader + "101;Класс;;Иванов;7;Стол;дуб;Петров\r\n"
        << ru("101,Класс,,Иванов:7,Стол,дуб,Петров") << QStringList();
    // The quoted "oak, old" must stay one field although it contains the delimiter.
    QTest::newRow("English header, commas, LF, no byte order mark")
        << none << kEnglishHeader + "101,Class,,Ivanov,7,Desk,\"oak, old\",Smith\n"
        << ru("101,Class,,Ivanov:7,Desk,oak, old,Smith") << QStringList();
    // The semicolon in "Desk;big" belongs to the name, because the fields of this file are
    // separated by tabs. The four attributes without a column are stored as empty.
    QTest::newRow("tabs, absent columns empty in new rows")
        << none << QByteArray("Room number\tRoom name\tInventory number\tName\r\n101\tClass\t7\tDesk;big\r\n")
        << ru("101,Class,,:7,Desk;big,,") << QStringList();
    // The literal is split before the "5" because a hexadecimal escape takes in every hex digit
    // that follows it. Joined together, the two would form one escape too large for a char.
    QTest::newRow("Windows-1251")
        << none
        << QByteArray("\xcd\xee\xec\xe5\xf0 \xea\xe0\xe1\xe8\xed\xe5\xf2\xe0;\xcd\xe0\xe7\xe2\xe0\xed\xe8\xe5 \xea\xe0"
                      "\xe1\xe8\xed\xe5\xf2\xe0;\xc8\xed\xe2\xe5\xed\xf2\xe0\xf0\xed\xfb\xe9 \xed\xee\xec\xe5\xf0;\xcd"
                      "\xe0\xe7\xe2\xe0\xed\xe8\xe5\r\n12\xe0;\xc7\xe0\xeb;7;\xd1\xf2\xee\xeb \xb9"
                      "5 \xab\xb8\xbb\r\n")
        << ru("12а,Зал,,:7,Стол №5 «ё»,,") << QStringList();
    // Values follow their header and not their position: the name stands first here and the room
    // number third. The unknown second column, with its "x", is dropped.
    QTest::newRow("headers in any case and blanks, Cyrillic too, in any order, unknown ones ignored")
        << none
        << ru("НАЗВАНИЕ;Заметки; номер КАБИНЕТА ;инвентарный номер;название кабинета\r\nСтол;x;101;7;Класс\r\n")
               .toUtf8()
        << ru("101,Класс,,:7,Стол,,") << QStringList();
    // Room 101 takes its new name, description and person from the row, keeps item 1 and gains
    // item 7 after it. Room 102 is created by its first row, and its second row finds that room
    // and adds item 9 to it.
    QTest::newRow("the row's room attributes change the room found by number")
        << ru("101,Старое,есть,Иванов:1,Шкаф,,")
        << kRussianHeader + "101;Новое;другое;Петров;7;Стол;;\r\n102;Второй;;;8;Стул;;\r\n102;Второй;;;9;Парта;;\r\n"
        << ru("101,Новое,другое,Петров:1,Шкаф,,;7,Стол,,|102,Второй,,:8,Стул,,;9,Парта,,") << QStringList();
    // A row whose item fields are all empty stands for the room alone. Repeating it neither adds a
    // second room 2 nor counts as a refusal.
    QTest::newRow("room rows without items")
        << ru("1,A,,") << kRussianHeader + "1;A;;;;;;\r\n2;C;d;e;;;;\r\n2;C;d;e;;;;\r\n"
        << ru("1,A,,|2,C,d,e") << QStringList();
    // Skipped rows still take a number, which keeps reported rows in step with the file: the
    // header is 1, the blank and empty rows are 2, 3, 5, 6 and 7, the desk is 4, and the repeated
    // number is therefore reported in row 8.
    QTest::newRow("rows of empty fields and blank lines are skipped silently but counted")
        << none << kRussianHeader + "\r\n;;;;;;;\r\n1;A;;;7;Стол;;\r\n\r\n\n\"\";;;;;;;\r\n1;A;;;7;Стул;;\r\n"
        << ru("1,A,,:7,Стол,,") << QStringList{QStringLiteral("8:7:repeated")};
    // Row 4 is refused although room 1 exists, since the name column is present and the field is
    // empty; accepting it would blank the room's name. Row 5 lacks both room values and is
    // reported for the number.
    QTest::newRow("no blank rooms: empty room number or room name")
        << ru("1,A,,") << kRussianHeader + ";A;;;7;Стол;;\r\n2;;;;8;Стул;;\r\n1;;;;9;Парта;;\r\n;;;;10;Шкаф;;\r\n"
        << ru("1,A,,")
        << QStringList{QStringLiteral("2:7:no room number"), QStringLiteral("3:8:no room name"),
                       QStringLiteral("4:9:no room name"), QStringLiteral("5:10:no room number")};
    // Without a name column, existing room 1 keeps its name and takes the desk. Room 2 would have
    // to be created without a name, so its row is refused.
    QTest::newRow("a new room needs its name even without the column")
        << ru("1,A,,") << QByteArray("Room number;Inventory number;Name\r\n1;7;Desk\r\n2;8;Chair\r\n")
        << ru("1,A,,:7,Desk,,") << QStringList{QStringLiteral("3:8:no room name")};
    // The number is stored as written but compared without leading zeros: "0012" goes in with its
    // zeros, and the "12" after it counts as a repeat.
    QTest::newRow("number repeats an earlier row, also without leading zeros")
        << none << kRussianHeader + "1;A;;;7;Стол;;\r\n1;A;;;7;Стул;;\r\n1;A;;;0012;Шкаф;;\r\n1;A;;;12;Парта;;\r\n"
        << ru("1,A,,:7,Стол,,;0012,Шкаф,,")
        << QStringList{QStringLiteral("3:7:repeated"), QStringLiteral("5:12:repeated")};
    // Row 2 fails for its missing name, so number 7 is still free when row 3 uses it.
    QTest::newRow("a refused row does not reserve its number")
        << none << kRussianHeader + "1;A;;;7;;;\r\n1;A;;;7;Стул;;\r\n"
        << ru("1,A,,:7,Стул,,") << QStringList{QStringLiteral("2:7:no name")};
    // Both rows are refused and the database stays empty: a refused row must not leave its new
    // room behind.
    QTest::newRow("no name, no number") << none << kRussianHeader + "1;A;;;7;;дуб;\r\n1;A;;;;Стол;;\r\n"
                                        << QString()
                                        << QStringList{QStringLiteral("2:7:no name"), QStringLiteral("3::no number")};
    // The header has eight columns. Row 2 has nine fields, row 3 has six, and only row 4 matches.
    QTest::newRow("wrong number of fields")
        << none << kRussianHeader + "1;A;;;7;Стол;;;\r\n1;A;;;8;Стул\r\n1;A;;;9;Парта;;\r\n"
        << ru("1,A,,:9,Парта,,") << QStringList{QStringLiteral("2:7:fields"), QStringLiteral("3:8:fields")};
    QTest::newRow("control character") << none
                                       << kRussianHeader + QByteArray("1;A;;;7;Ст\x01ол;;\r\n1;A;;;8;Стул;;\r\n")
                                       << ru("1,A,,:8,Стул,,") << QStringList{QStringLiteral("2:7:character")};
    QTest::newRow("rows counted as records, through quoted line breaks")
        << none << kRussianHeader + "1;\"A\r\nB\";;;7;Стол;\"x\ny\";\r\n1;\"A\r\nB\";;;7;Стул;;\r\n"
        << ru("1,A\r\nB,,:7,Стол,x\ny,") << QStringList{QStringLiteral("3:7:repeated")};
    // An apostrophe is removed only if a formula character follows the leading apostrophes:
    // "'=1+1" becomes "=1+1", "''=x" becomes "'=x" and "'''@" becomes "''@". "'plain", "''" and a
    // lone "'" stay as they are, since nothing after the apostrophes could start a formula.
    QTest::newRow("one apostrophe before a formula character is taken away") << none
                                                                             << kRussianHeader
            + "'=1+1;'+7;'-;'@x;1;\"'\tstart\";\"'\rb\";''=x\r\n"
              "2;'plain;'';';2;x;'-'-;'''@\r\n" << ru("=1+1,+7,-,@x:1,\tstart,\rb,'=x|2,'plain,'',':2,x,-'-,''@")
                                                                             << QStringList();
}

// Compares both the resulting database and the list of refusals, so a row can neither vanish
// unreported nor be reported and still go in.
void CsvImportTest::rowsGoIntoTheDatabase()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, file);
    QFETCH(QString, after);
    QFETCH(QStringList, refusedRows);
    InventoryDatabase database;
    fillFromNotation(database, before);
    const CsvImportReport report = importCsv(database, readCsv(file.toStdString()));
    QCOMPARE(notationOf(database), after);
    QCOMPARE(refused(report), refusedRows);
}

// The row column is the record number carried by the error, counted from 1 with the header
// included. A file without any content is reported at row 1.
void CsvImportTest::unreadableFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("reason");
    QTest::addColumn<long>("row");
    QTest::newRow("empty") << QByteArray() << int(CsvError::Reason::Empty) << 1L;
    QTest::newRow("byte order mark alone") << kBom << int(CsvError::Reason::Empty) << 1L;
    QTest::newRow("blank lines and empty fields alone")
        << QByteArray("\r\n;;\r\n") << int(CsvError::Reason::Empty) << 1L;
    // The error points to the record in which the open quote starts, not to the end of the file
    // where the lack shows. The quoted line break in record 2 does not shift the count, so the row
    // is 3.
    QTest::newRow("unterminated quote") << kRussianHeader
            + "1;\"A\nB\";;;7;Стол;;\r\n1;\"A;;;8;Стул;;\r\n2;B;;;9;x;;\r\n"
                                        << int(CsvError::Reason::UnterminatedQuote) << 3L;
    QTest::newRow("text after a closing quote") << kRussianHeader + "1;\"A\nB\";;;7;Стол;;\r\n1;\"A\"B;;;8;Стул;;\r\n"
                                                << int(CsvError::Reason::TextAfterQuote) << 3L;
    QTest::newRow("header names no room number")
        << QByteArray("Name;Inventory number\r\nСтол;7\r\n") << int(CsvError::Reason::MissingColumns) << 1L;
    // The blank line is passed over and the next record is taken as the header, which is why the
    // missing columns are reported at row 2.
    QTest::newRow("no header at all, after a blank line")
        << QByteArray("\r\n1;A;;;7;Стол;;\r\n") << int(CsvError::Reason::MissingColumns) << 2L;
    // These bytes are not valid UTF-8, so the text is tried as Windows-1251, where 0x98 has no
    // character.
    QTest::newRow("no valid UTF-8, and a byte Windows-1251 does not use")
        << QByteArray("Room number;Inventory number\r\n1;\xc0\x98\r\n") << int(CsvError::Reason::NotWindows1251) << 2L;
    // The header and the other rows hold valid Cyrillic UTF-8, so one bad byte must be an error.
    // Falling back to Windows-1251 would turn the whole file into garbled text.
    QTest::newRow("UTF-8 with one stray Latin-1 byte")
        << kRussianHeader + "1;\"Кабинет\nхимии\";;;7;Стол;;\r\n1;A;;;8;caf\xe9;;\r\n"
        << int(CsvError::Reason::InvalidUtf8) << 3L;
    // The byte order mark settles the encoding as UTF-8. The same kind of bytes without a mark
    // would be read as Windows-1251.
    QTest::newRow("byte order mark before Windows-1251")
        << kBom + QByteArray("Room number;Inventory number;Name\r\n1;7;\xd1\xf2\xee\xeb\r\n")
        << int(CsvError::Reason::InvalidUtf8) << 2L;
    // 0xD0 opens a two-byte sequence, and the file ends before its second byte.
    QTest::newRow("a UTF-8 sequence cut short at the end")
        << kRussianHeader + "1;A;;;7;\xd0" << int(CsvError::Reason::InvalidUtf8) << 2L;
}

void CsvImportTest::unreadableFilesChangeNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(int, reason);
    QFETCH(long, row);
    InventoryDatabase database;
    fillFromNotation(database, ru("1,A,,:5,Шкаф,,"));
    // The change counter is kept besides the text because it can also reveal a write that leaves
    // the serialized form the same.
    const std::string before = database.serialize();
    const std::uint64_t changes = database.changeCount();
    try {
        // readCsv runs first, as the argument, so an error thrown there means that importCsv is
        // never entered.
        importCsv(database, readCsv(file.toStdString()));
        QFAIL("the file was read");
    } catch (const CsvError& error) {
        QCOMPARE(int(error.reason()), reason);
        QCOMPARE(error.row(), row);
    }
    QCOMPARE(database.serialize(), before);
    QCOMPARE(database.changeCount(), changes);
}

void CsvImportTest::missingColumnsAreNamedWithTheExpectedHeaders_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::newRow("Russian") << false
                             << ru("Файл «x.csv» не читается как CSV; база данных не изменена.\nПричина: в заголовке "
                                   "нет столбцов «Номер кабинета», «Инвентарный номер». Ожидаемые заголовки (в любом "
                                   "порядке, по-русски или по-английски): «Номер кабинета», «Название кабинета», "
                                   "«Описание кабинета», «Ответственный за кабинет», «Инвентарный номер», "
                                   "«Название», «Описание», «Ответственный»\nСтрока: 1");
    QTest::newRow("English") << true
                             << QStringLiteral(
                                    "The file \"x.csv\" cannot be read as CSV; the database is unchanged.\nReason: "
                                    "the header lacks the columns \"Room number\", \"Inventory number\". Expected "
                                    "headers (in any order, in Russian or English): \"Room number\", \"Room name\", "
                                    "\"Room description\", \"Room responsible\", \"Inventory number\", \"Name\", "
                                    "\"Description\", \"Responsible\"\nLine: 1");
}

// The header uses near misses, "Кабинет" and "Инв. номер", which must not be accepted as the
// required names. The message gives the column names in the chosen language even though the file's
// own header is Russian.
void CsvImportTest::missingColumnsAreNamedWithTheExpectedHeaders()
{
    QFETCH(bool, english);
    QFETCH(QString, text);
    try {
        readCsv(ru("Кабинет;Инв. номер;Название\r\n101;0101;Стол\r\n").toStdString());
        QFAIL("the file was read");
    } catch (const CsvError& error) {
        QCOMPARE(unreadableCsvText(error, QStringLiteral("x.csv"), english ? englishMessages() : russianMessages()),
                 text);
    }
}

// An empty expected text means that only the line structure is checked, which spares writing out
// the long reports.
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
    // The first data row takes number 7, so each row added here is refused as a repeat.
    for (int i = 0; i < skippedRows; ++i)
        file += "1;A;;;7;Стул;;\r\n";
    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    const QString text = importReportText(importCsv(database, readCsv(file.toStdString())),
                                          english ? englishMessages() : russianMessages());
    if (!expected.isEmpty())
        QCOMPARE(text, expected);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int listed = std::min(skippedRows, kReportedSkippedRows);
    // One line for the totals, then, if anything was skipped, one for the number of skipped rows
    // and one for each listed row, and a last line for the rest beyond the limit. One skipped row
    // gives 1 + 1 + 1 = 3 lines.
    QCOMPARE(lines.size(), 1 + (skippedRows > 0 ? 1 + listed : 0) + (skippedRows > kReportedSkippedRows ? 1 : 0));
    if (skippedRows > 0 && !english) {
        QCOMPARE(lines.at(1), ru("Пропущено строк: %1.").arg(skippedRows));
        // The header is row 1 and the accepted row is 2, so the first refusal is row 3. The
        // refusal listed last therefore carries row 2 + listed and stands at index 1 + listed.
        QVERIFY(lines.at(1 + listed).startsWith(ru("Строка %1,").arg(2 + listed)));
    }
    if (skippedRows > kReportedSkippedRows)
        QCOMPARE(lines.last(), ru("…и ещё строк: %1").arg(skippedRows - kReportedSkippedRows));
}

void CsvImportTest::windows1251ConvertsEveryByteOfTheCodePage()
{
    // Every byte but 0x98 after a header, one value each, against the code page's own table.
    QByteArray file = "Room number;Room name;Inventory number;Name\r\n";
    // The 128 values from 0x80 to 0xFF without 0x98 give the 127 rows expected below. Each high
    // byte stands alone between ASCII characters, which is not valid UTF-8, so the file is read as
    // Windows-1251.
    for (int c = 0x80; c <= 0xFF; ++c) {
        if (c != 0x98)
            file += "1;A;" + QByteArray::number(c) + ";x" + char(c) + "\r\n";
    }
    const std::shared_ptr<const SheetTable> table = readCsv(file.toStdString());
    QCOMPARE(int(table->rows().size()), 127);
    // The no-break space and the soft hyphen are written as escapes because they cannot be seen in
    // the source. The former also shows that such a character at the end of a field is not
    // trimmed.
    const QString expected = ru("ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—™љ›њќћџ\u00a0ЎўЈ¤Ґ¦§Ё©Є«¬\u00ad®Ї°±Ііґµ¶·ё№є»јЅѕї"
                                "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    QString got;
    for (const SheetTable::Row& row : table->rows()) {
        // The leading "x" gives every name a known first byte; what follows it is the UTF-8 form
        // of the converted character.
        const std::string_view name = table->cell(row, CsvColumn::Name);
        QVERIFY(name.size() > 1 && name[0] == 'x');
        got += QString::fromUtf8(name.data() + 1, qsizetype(name.size() - 1));
    }
    QCOMPARE(got, expected);
}

void CsvImportTest::filesTooLargeOrNotRegularAreRefusedBeforeReading()
{
    QTemporaryDir dir;
    // A sparse file: as large as the limit allows and one byte more, without taking the disk.
    QFile large(dir.filePath(QStringLiteral("large.csv")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // The cast comes before the addition, so the sum is computed in 64 bits.
    QVERIFY(large.resize(qint64(kMaxCsvBytes) + 1));
    large.close();
    try {
        readCsvFile(QFile::encodeName(large.fileName()).toStdString());
        QFAIL("the file was read");
    } catch (const CsvError& error) {
        QCOMPARE(error.reason(), CsvError::Reason::FileTooLarge);
        QCOMPARE(spreadsheetErrorReason(error, russianMessages()), ru("файл больше 2048 МБ"));
    }
    // A directory and an absent path are failures of file access and must surface as
    // DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, readCsvFile(QFile::encodeName(dir.path()).toStdString()));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, readCsvFile(QFile::encodeName(dir.filePath("absent.csv")).toStdString()));
}

VORSEL_TEST_GUILESS_MAIN(CsvImportTest)
#include "csv_import_test.moc"
