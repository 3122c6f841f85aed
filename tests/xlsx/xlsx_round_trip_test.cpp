/*
 * Exports inventories to .xlsx, has openpyxl, an independent reader, look at or edit the result,
 * and imports workbooks back into a database. Data starts as a compact text notation, goes through
 * exportXlsx to a file in a temporary folder, and returns through readXlsxFile, planImport and
 * applyImport. The Python scripts also build the faulty and the encrypted workbooks. Tests of
 * refusals check the reason and that the database, or the file already in place, stays as it was.
 * The scripts need python3 with openpyxl, msoffcrypto and cryptography.
 */
#include "csv/import_report.h"
#include "language/messages.h"
#include "spreadsheet/import_plan.h"
#include "support/inventory_notation.h"
#include "support/test_main.h"
#include "xlsx/xlsx_export.h"
#include "xlsx/xlsx_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The expected texts are UTF-8 literals with Cyrillic letters, decoded explicitly so that the
// locale has no say.
QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs a Python script with its arguments and returns what it printed; the test fails when the script does.
QByteArray python(const QString& script, const QStringList& arguments)
{
    QProcess process;
    // Debian's own Python, which python3-openpyxl installs into, whatever else stands first in PATH.
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // The wait is four minutes because one script compresses 1100 blocks of 1 MiB. A script that
    // does not start, does not end in time or exits with an error leaves its error output in the
    // log and an empty result here; callers notice by the missing JSON or the missing file.
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s", process.readAllStandardError().constData());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// What openpyxl sees in a workbook: the first sheet's title, its frozen cell, every row's values with the type of
// each cell, the header's boldness, the number format of the number columns and the column widths.
const char kReadWithOpenpyxl[] = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[{'value': c.value, 'type': c.data_type, 'format': c.number_format, 'bold': bool(c.font.b)} for c in row]
        for row in sheet.iter_rows()]
widths = [sheet.column_dimensions[letter].width for letter in 'ABCDEFGH']
print(json.dumps({'title': sheet.title, 'frozen': sheet.freeze_panes, 'rows': rows, 'widths': widths}))
)";

// Edits the workbook as a person would in a spreadsheet, and saves it under another name through openpyxl.
const char kEditWithOpenpyxl[] = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
sheet['G3'] = 'бук'
sheet['H6'] = 'Сидоров'
sheet.append(['101', 'Кабинет химии', 'второй этаж «левое» крыло', 'Петров', '0101360099', 'Микроскоп', '', 'Петров'])
sheet.append([102, 'Новый', None, None, 555, 'Глобус'])
book.save(sys.argv[2])
)";

// Hand-made workbooks: argv[1] the file, argv[2] what kind of fault.
const char kHostileWorkbook[] = R"(
import sys, zipfile
path, kind = sys.argv[1], sys.argv[2]
types = '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'
rels = ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'officeDocument" Target="xl/workbook.xml"/></Relationships>')
sheets = '' if kind == 'no sheet' else '<sheet name="A" sheetId="1" r:id="rId1"/>'
workbook = ('<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' + sheets +
            '</sheets></workbook>')
book_rels = ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
             'relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
             'relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
head = ('<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Room number</t></is></c>'
        '<c r="B1" t="inlineStr"><is><t>Room name</t></is></c>'
        '<c r="C1" t="inlineStr"><is><t>Inventory number</t></is></c>'
        '<c r="D1" t="inlineStr"><is><t>Name</t></is></c></row>')
tail = '</sheetData></worksheet>'
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr('[Content_Types].xml', types)
    z.writestr('_rels/.rels', rels)
    z.writestr('xl/workbook.xml', workbook)
    z.writestr('xl/_rels/workbook.xml.rels', book_rels)
    with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as sheet:
        if kind == 'zip bomb':
            sheet.write(head.encode())
            block = b' ' * (1 << 20)
            for _ in range(1100):
                sheet.write(block)
            sheet.write(tail.encode())
        elif kind == 'ten million cells':
            sheet.write(head.encode())
            sheet.write(b'<row r="2">')
            block = b'<c/>' * 100000
            for _ in range(100):
                sheet.write(block)
            sheet.write(b'</row>' + tail.encode())
        elif kind == 'xml error':
            sheet.write((head + '<row r="2"><c r="A2"><v>1</v></row>' + tail).encode())
        elif kind == 'entities':
            sheet.write(('<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>'
                         '<worksheet><sheetData><row><c t="inlineStr"><is><t>&b;</t></is></c></row></sheetData>'
                         '</worksheet>').encode())
        elif kind == 'missing shared string':
            sheet.write((head + '<row r="2"><c r="A2" t="s"><v>5</v></c></row>' + tail).encode())
        elif kind == 'no header':
            sheet.write(('<?xml version="1.0"?><worksheet><sheetData><row r="3"><c r="B3" t="inlineStr"><is><t>'
                         'Кабинет</t></is></c></row></sheetData></worksheet>').encode())
        else:
            sheet.write((head + tail).encode())
)";

// A workbook protected by a password as Excel keeps it (ECMA-376 agile encryption in a compound file): the exported
// workbook encrypted here, and checked with msoffcrypto-tool, which must open it with the password to the very same
// workbook.
const char kEncrypt[] = R"(
import base64, hashlib, io, os, struct, sys
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
import msoffcrypto

def aes(key, iv, data):
    e = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return e.update(data) + e.finalize()

def pad(data, size):
    return data + b'\0' * (-len(data) % size)

plain = open(sys.argv[1], 'rb').read()
password, spin = 'secret', 1000
secret, key_salt, pw_salt, verifier = (os.urandom(n) for n in (32, 16, 16, 16))
h = hashlib.sha512(pw_salt + password.encode('utf-16le')).digest()
for i in range(spin):
    h = hashlib.sha512(struct.pack('<I', i) + h).digest()
derived = lambda block: hashlib.sha512(h + block).digest()[:32]
blocks = [bytes.fromhex(x) for x in ('fea7d2763b4b9e79', 'd7aa0f6d3061344e', '146e0be7abacd0d6')]
encrypted = [aes(derived(blocks[0]), pw_salt, verifier),
             aes(derived(blocks[1]), pw_salt, hashlib.sha512(verifier).digest()),
             aes(derived(blocks[2]), pw_salt, secret)]
package = struct.pack('<Q', len(plain))
for i in range(0, len(plain), 4096):
    iv = hashlib.sha512(key_salt + struct.pack('<I', i // 4096)).digest()[:16]
    package += aes(secret, iv, pad(plain[i:i + 4096], 16))
b64 = lambda b: base64.b64encode(b).decode()
xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
       '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
       'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
       '<keyData saltSize="16" blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" '
       'cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" saltValue="%s"/>'
       '<dataIntegrity encryptedHmacKey="%s" encryptedHmacValue="%s"/>'
       '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
       '<p:encryptedKey spinCount="%d" saltSize="16" blockSize="16" keyBits="256" hashSize="64" '
       'cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" saltValue="%s" '
       'encryptedVerifierHashInput="%s" encryptedVerifierHashValue="%s" encryptedKeyValue="%s"/>'
       '</keyEncryptor></keyEncryptors></encryption>') % (
    b64(key_salt), b64(os.urandom(64)), b64(os.urandom(64)), spin, b64(pw_salt),
    b64(encrypted[0]), b64(encrypted[1]), b64(encrypted[2]))
info = struct.pack('<HHI', 4, 4, 0x40) + xml.encode()
info += b' ' * max(0, 4096 - len(info))
while len(package) < 4096:
    package += b'\0' * 16
streams = [('EncryptionInfo', info), ('EncryptedPackage', package)]
END, FREE, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
fat, data, first = [FATSECT, END], b'', []
for _, content in streams:
    count = -(-len(content) // 512)
    start = len(fat)
    first.append(start)
    fat += list(range(start + 1, start + count)) + [END]
    data += pad(content, 512)
assert len(fat) <= 128
def entry(name, kind, child, right, start, size):
    raw = name.encode('utf-16le') + b'\0\0'
    return (raw.ljust(64, b'\0') + struct.pack('<HBB', len(raw), kind, 1) + struct.pack('<III', NOSTREAM, right, child)
            + b'\0' * 36 + struct.pack('<IQ', start, size))
directory = (entry('Root Entry', 5, 1, NOSTREAM, END, 0)
             + entry(streams[0][0], 2, NOSTREAM, 2, first[0], len(streams[0][1]))
             + entry(streams[1][0], 2, NOSTREAM, NOSTREAM, first[1], len(streams[1][1]))
             + (b'\0' * 64 + struct.pack('<HBB', 0, 0, 0) + struct.pack('<III', NOSTREAM, NOSTREAM, NOSTREAM)
                + b'\0' * 48))
header = (bytes.fromhex('d0cf11e0a1b11ae1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
          + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, END, 0, END, 0) + struct.pack('<I', 0)
          + struct.pack('<I', FREE) * 108)
fat_sector = b''.join(struct.pack('<I', v) for v in fat + [FREE] * (128 - len(fat)))
locked = header + fat_sector + directory + data
office = msoffcrypto.OfficeFile(io.BytesIO(locked))
assert office.is_encrypted()
office.load_key(password=password, verify_password=True)
out = io.BytesIO()
office.decrypt(out)
assert out.getvalue() == plain
open(sys.argv[2], 'wb').write(locked)
)";

// Rooms are separated by "|", a room's fields from its items by ":", and items by ";". Room 101
// has three items, 0102 none and 103 one, which makes five sheet rows below the header. The values
// are chosen to go wrong easily: leading zeros, quotes, a line break, and texts starting with =,
// +, @, - or an apostrophe that a spreadsheet could take for formulas or markers.
QString sample()
{
    return ru("101,Кабинет химии,второй этаж «левое» крыло,Петров:0101360001,Стол \"дуб\",=1+1,Иванов;"
              "0101360002,Стул,две\nстроки,;0101360003,Шкаф,,|"
              "0102,Склад,,|"
              "103,Зал,,:+7,@x,-,'=y");
}

} // namespace

class XlsxRoundTripTest : public QObject
{
    Q_OBJECT
private slots:
    void openpyxlReadsEveryValueAsText_data();
    void openpyxlReadsEveryValueAsText();
    void exportReadsBackIntoTheSameDatabase();
    void editsMadeWithOpenpyxlImportAsExactlyThose();
    void hostileWorkbooksAreRefused_data();
    void hostileWorkbooksAreRefused();
    void aWorkbookFileBeyondTheLimitIsRefusedBeforeReading();
    void aValueNoCellHoldsFailsTheExportAndKeepsTheOldFile();
};

// The header names are joined by "|" in column order, the same form in which the test puts
// together the rows it reads.
void XlsxRoundTripTest::openpyxlReadsEveryValueAsText_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("header");
    QTest::newRow("Russian") << int(CsvLanguage::Russian) << ru("Инвентарь")
                             << ru("Номер кабинета|Название кабинета|Описание кабинета|Ответственный за кабинет|"
                                   "Инвентарный номер|Название|Описание|Ответственный");
    QTest::newRow("English") << int(CsvLanguage::English) << QStringLiteral("Inventory")
                             << QStringLiteral("Room number|Room name|Room description|Room responsible|Inventory "
                                               "number|Name|Description|Responsible");
}

void XlsxRoundTripTest::openpyxlReadsEveryValueAsText()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, header);
    InventoryDatabase database;
    fillFromNotation(database, sample());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    exportXlsx(database, path.toStdString(), CsvLanguage(language));

    // A failed script yields no JSON, hence an empty object, which the next check catches.
    const QJsonObject book = QJsonDocument::fromJson(python(QString::fromUtf8(kReadWithOpenpyxl), {path})).object();
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(QStringLiteral("title")).toString(), title);
    // Freezing at A2 keeps row 1, the header, in view while the rest scrolls.
    QCOMPARE(book.value(QStringLiteral("frozen")).toString(), QStringLiteral("A2"));
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    QStringList lines;
    // Turns each sheet row into one line of eight values joined by "|", so that a whole row is
    // compared at once.
    for (const QJsonValue& row : rows) {
        QStringList values;
        for (const QJsonValue& cell : row.toArray()) {
            const QJsonObject c = cell.toObject();
            // Every value is text; an empty cell has none.
            QVERIFY(c.value(QStringLiteral("value")).isNull() || c.value(QStringLiteral("type")).toString() == "s");
            // A null value becomes an empty string, so an empty cell shows as nothing between two
            // bars.
            values << c.value(QStringLiteral("value")).toString();
        }
        // Cells missing at the end of a row count as empty, which gives each line seven bars.
        while (values.size() < 8)
            values << QString();
        lines << values.join(QLatin1Char('|'));
    }
    QCOMPARE(lines.value(0), header);
    // The room's four values are repeated on the row of each of its items: 101 appears three
    // times. A room without items still gets a row, 0102, whose last four columns are empty.
    QCOMPARE(lines.mid(1),
             QStringList({ru("101|Кабинет химии|второй этаж «левое» крыло|Петров|0101360001|Стол \"дуб\"|=1+1|Иванов"),
                          ru("101|Кабинет химии|второй этаж «левое» крыло|Петров|0101360002|Стул|две\nстроки|"),
                          ru("101|Кабинет химии|второй этаж «левое» крыло|Петров|0101360003|Шкаф||"),
                          ru("0102|Склад||||||"), ru("103|Зал|||+7|@x|-|'=y")}));
    // Row 0 is the header, and all of its cells must be bold.
    for (const QJsonValue& cell : rows.at(0).toArray())
        QVERIFY(cell.toObject().value(QStringLiteral("bold")).toBool());
    for (int r = 1; r < rows.size(); ++r) {
        // Columns 0 and 4 hold the room number and the inventory number. The format "@" marks a
        // cell as text, so that a number typed over it later keeps its leading zeros. The empty
        // inventory number of room 0102 is passed over.
        for (int column : {0, 4}) {
            const QJsonObject c = rows.at(r).toArray().at(column).toObject();
            if (!c.value(QStringLiteral("value")).isNull())
                QCOMPARE(c.value(QStringLiteral("format")).toString(), QStringLiteral("@"));
        }
    }
    // Wide enough for the header and the longest value, which is longer than the header in column C.
    const QJsonArray widths = book.value(QStringLiteral("widths")).toArray();
    const QStringList names = header.split(QLatin1Char('|'));
    // A width is counted roughly in characters, so it has to reach the length of the column's name
    // at least.
    for (int column = 0; column < 8; ++column)
        QVERIFY2(widths.at(column).toDouble() >= names[column].size(), qPrintable(names[column]));
    // This description has 25 characters against 17 in the Russian header and 16 in the English
    // one, so a width taken from the header alone would fail here.
    QVERIFY(widths.at(2).toDouble() >= ru("второй этаж «левое» крыло").size());
}

void XlsxRoundTripTest::exportReadsBackIntoTheSameDatabase()
{
    // Also text that looks like the escapes spreadsheets use for characters, and a carriage return, which is one.
    InventoryDatabase database;
    // Spreadsheets write a character as _xHHHH_, so an unescaped "_x0041_" would come back as "A"
    // and "_x005F_" as an underscore. "x_x00" and "_xZZZZ_" merely resemble such escapes and must
    // also return unchanged. The lone carriage return checks that it is not turned into a line
    // feed or dropped.
    fillFromNotation(database, sample() + QStringLiteral("|104,_x0041_,a\rb,_x005F_:9,x_x00,_xZZZZ_,\r"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    exportXlsx(database, path.toStdString(), CsvLanguage::Russian);

    InventoryDatabase copy;
    copy.loadFromBuffer("<baza/>");
    const ImportPlan plan = planImport(copy, readXlsxFile(path.toStdString()));
    // One entry per sheet row: three items of 101, the empty room 0102, and one item each of 103
    // and 104. The copy starts empty, so all six are new.
    QCOMPARE(plan.count(ImportGroup::New), 6);
    applyImport(copy, plan, plan.defaultSelection());
    // The notation covers rooms, items and their order, so equal texts mean that nothing was lost
    // or moved on the way.
    QCOMPARE(notationOf(copy), notationOf(database));
    // Planning the same file against the filled copy must find nothing left to do; a value altered
    // on the way out or in would show as changed here.
    const ImportPlan again = planImport(copy, readXlsxFile(path.toStdString()));
    QCOMPARE(again.count(ImportGroup::Identical), 6);
}

void XlsxRoundTripTest::editsMadeWithOpenpyxlImportAsExactlyThose()
{
    InventoryDatabase database;
    fillFromNotation(database, sample());
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("list.xlsx"));
    const QString edited = dir.filePath(QStringLiteral("edited.xlsx"));
    exportXlsx(database, exported.toStdString(), CsvLanguage::Russian);
    // The edited workbook goes to a second file, whose existence shows that the script came
    // through.
    python(QString::fromUtf8(kEditWithOpenpyxl), {exported, edited});
    QVERIFY(QFile::exists(edited));

    const ImportPlan plan = planImport(database, readXlsxFile(edited.toStdString()));
    // Seven rows in all. The two appended ones are new. G3 is the description of the second item
    // of 101 and H6 the responsible person of the item in 103, so two are changed. Rows 2, 4 and 5
    // stay identical.
    QCOMPARE(plan.count(ImportGroup::New), 2);
    QCOMPARE(plan.count(ImportGroup::Changed), 2);
    QCOMPARE(plan.count(ImportGroup::Identical), 3);
    QCOMPARE(plan.count(ImportGroup::SameItem) + plan.count(ImportGroup::Refused), 0);
    // The plan was made from the database as it stands and has to be applied before anything else
    // changes it.
    const ImportSummary summary = applyImport(database, plan, plan.defaultSelection());
    QCOMPARE(summary.itemsAdded, 2);
    QCOMPARE(summary.itemsChanged, 2);
    // The number cell 102 is room 0102 with its zero dropped, as a spreadsheet drops it: the room gets the row's
    // name, and no second room 102 comes beside it.
    QCOMPARE(summary.roomsAdded, 0);
    QCOMPARE(summary.roomsChanged, 1);
    // The empty cells of the last appended row leave the room's description and person empty, and
    // its number cell 555 is stored as the text "555". Item 0101360099 joins room 101 after the
    // items already there.
    QCOMPARE(notationOf(database),
             ru("101,Кабинет химии,второй этаж «левое» крыло,Петров:0101360001,Стол \"дуб\",=1+1,Иванов;"
                "0101360002,Стул,бук,;0101360003,Шкаф,,;0101360099,Микроскоп,,Петров|"
                "0102,Новый,,:555,Глобус,,|"
                "103,Зал,,:+7,@x,-,Сидоров"));
}

// The kind picks how the workbook is made, and the name of a kind is also the argument by which
// the script chooses its branch. "not a zip", "broken archive" and "password" are made without
// that script.
void XlsxRoundTripTest::hostileWorkbooksAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reason");
    QTest::newRow("not a zip") << QStringLiteral("not a zip") << int(SpreadsheetError::Reason::NotZip);
    QTest::newRow("password") << QStringLiteral("password") << int(SpreadsheetError::Reason::Encrypted);
    // A cell points to shared string 5 in a workbook that has no shared strings at all.
    QTest::newRow("missing shared string")
        << QStringLiteral("missing shared string") << int(SpreadsheetError::Reason::MissingSharedString);
    QTest::newRow("broken archive") << QStringLiteral("broken archive") << int(SpreadsheetError::Reason::BrokenArchive);
    // 1100 MiB of blanks inside the sheet shrink to a small file, so the size of the archive gives
    // no warning; the limit has to count the bytes as they are unpacked.
    QTest::newRow("zip bomb") << QStringLiteral("zip bomb") << int(SpreadsheetError::Reason::UnpackedTooLarge);
    // One hundred blocks of 100000 empty cells take about 40 MB unpacked, far less than the blanks
    // above, so the number of cells is what stops the reading.
    QTest::newRow("ten million cells") << QStringLiteral("ten million cells")
                                       << int(SpreadsheetError::Reason::TooManyCells);
    // The cell in row 2 is never closed before its row ends.
    QTest::newRow("xml error") << QStringLiteral("xml error") << int(SpreadsheetError::Reason::BrokenXml);
    // The sheet declares entities that expand into one another. It must be refused as broken XML
    // and not expanded.
    QTest::newRow("entities") << QStringLiteral("entities") << int(SpreadsheetError::Reason::BrokenXml);
    QTest::newRow("no sheet") << QStringLiteral("no sheet") << int(SpreadsheetError::Reason::NoWorksheet);
    // The sheet is well formed, but its single cell, in row 3, does not give the columns an import
    // needs.
    QTest::newRow("no header") << QStringLiteral("no header") << int(SpreadsheetError::Reason::MissingColumns);
}

void XlsxRoundTripTest::hostileWorkbooksAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
    if (kind == QLatin1String("not a zip") || kind == QLatin1String("broken archive")) {
        // Semicolon-separated text under an .xlsx name, for the "not a zip" row; the other kind
        // replaces these bytes.
        QByteArray bytes = "Room number;Inventory number\r\n1;2\r\n";
        if (kind == QLatin1String("broken archive")) {
            // A real workbook, damaged.
            InventoryDatabase database;
            fillFromNotation(database, sample());
            exportXlsx(database, path.toStdString(), CsvLanguage::Russian);
            QFile whole(path);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            bytes = whole.readAll();
            // The sheet's compressed data damaged: it no longer inflates, or no longer to the bytes it did.
            const int sheet = bytes.indexOf("xl/worksheets/sheet1.xml");
            QVERIFY(sheet > 0);
            // The name is 24 characters long, so starting 60 bytes after its beginning leaves it
            // readable and reaches into what follows. At most 340 bytes change, and the XOR with a
            // value other than zero alters every one of them.
            for (int i = sheet + 60; i < sheet + 400 && i < bytes.size(); ++i)
                bytes[i] = char(bytes[i] ^ 0x5A);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    } else if (kind == QLatin1String("password")) {
        InventoryDatabase database;
        fillFromNotation(database, sample());
        const QString plain = dir.filePath(QStringLiteral("plain.xlsx"));
        exportXlsx(database, plain.toStdString(), CsvLanguage::Russian);
        // The script decrypts its own result and compares it with the plain workbook before it
        // writes the file, so an existing file is a properly encrypted one.
        python(QString::fromUtf8(kEncrypt), {plain, path});
        QVERIFY(QFile::exists(path));
    } else {
        python(QString::fromUtf8(kHostileWorkbook), {path, kind});
        QVERIFY(QFile::exists(path));
    }
    InventoryDatabase database;
    fillFromNotation(database, sample());
    // The database holds data beforehand, so that a refused import that had already changed
    // something would show in the comparison at the end.
    const std::string before = database.serialize();
    try {
        // Reading, planning and applying all stand inside the try, so the refusal may come from
        // whichever step meets the fault. Getting past all three fails the test.
        const ImportPlan plan = planImport(database, readXlsxFile(path.toStdString()));
        applyImport(database, plan, plan.defaultSelection());
        QFAIL("the workbook was read");
    } catch (const SpreadsheetError& error) {
        QCOMPARE(int(error.reason()), reason);
        // Said as it is, in both languages: what the reason is, and for a cell, where it stands.
        const QString russian = spreadsheetErrorReason(error, russianMessages());
        const QString english = spreadsheetErrorReason(error, englishMessages());
        QVERIFY(!russian.isEmpty() && !english.isEmpty());
        if (kind == QLatin1String("password"))
            QVERIFY2(russian.contains(ru("паролем")) && english.contains(QStringLiteral("password")),
                     qPrintable(russian));
        if (kind == QLatin1String("missing shared string")) {
            // The message gives the index that the cell asks for, 5, and the number of shared
            // strings in the workbook, 0.
            QVERIFY2(russian.contains(ru("общую строку № 5, а в книге их 0")), qPrintable(russian));
            // Rows are counted from 1 as in the sheet; the header is row 1 and the faulty cell is
            // in row 2.
            QCOMPARE(error.row(), 2L);
        }
    }
    // Checked for each kind: a refused workbook leaves the database exactly as it was.
    QCOMPARE(database.serialize(), before);
}

void XlsxRoundTripTest::aWorkbookFileBeyondTheLimitIsRefusedBeforeReading()
{
    QTemporaryDir dir;
    QFile large(dir.filePath(QStringLiteral("large.xlsx")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that has to be refused.
    QVERIFY(large.resize(qint64(XlsxLimits().fileBytes) + 1)); // sparse: no disk taken
    large.close();
    try {
        readXlsxFile(QFile::encodeName(large.fileName()).toStdString());
        QFAIL("the workbook was read");
    } catch (const SpreadsheetError& error) {
        // The file is all zeros and no zip archive, so this reason, and not NotZip, shows that the
        // size is checked before the content.
        QCOMPARE(error.reason(), SpreadsheetError::Reason::FileTooLarge);
    }
}

void XlsxRoundTripTest::aValueNoCellHoldsFailsTheExportAndKeepsTheOldFile()
{
    InventoryDatabase database;
    fillFromNotation(database, ru("1,A,,:7,Стол,,|2,B,,:8,Стул,,"));
    // Set directly on the first item of the second room. The value has 32768 characters, one more
    // than a cell may hold.
    database.setAttribute(database.item(2, 1), Attribute::Description, std::string(kXlsxCellCharacters + 1, 'x'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Stands for an earlier export that the user still has under the same name.
    old.write("old");
    old.close();
    try {
        exportXlsx(database, path.toStdString(), CsvLanguage::Russian);
        QFAIL("the workbook was written");
    } catch (const XlsxExportError& error) {
        // The header is row 1, the item of room 1 is row 2, and the item with the long value is
        // row 3, the number the message has to give.
        QCOMPARE(xlsxExportErrorText(error, QStringLiteral("list.xlsx"), russianMessages()),
                 ru("Не удалось записать файл «list.xlsx».\nПричина: значение длиннее 32767 знаков не помещается в "
                    "ячейку Excel (строка листа 3)"));
    }
    // Opening by name again would show a replaced file, not just a changed one.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Hidden files are listed as well, so the failed export may not leave a temporary file beside
    // the old workbook.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.xlsx")});
}

// No windows are shown, so a QCoreApplication is enough and the test runs without a display. Its
// registered name is "xlsx/xlsx_round_trip_test".
VORSEL_TEST_GUILESS_MAIN(XlsxRoundTripTest)
#include "xlsx_round_trip_test.moc"
