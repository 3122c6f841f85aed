// Every value a user can type is stored and read back exactly, through a save and the strict loader; a value holding
// what an XML file cannot hold is refused before it reaches the tree, so that no save writes a file that does not
// open again.

#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vorsel;

// Qt Test runs the test slot once for each row its _data slot adds. A non-empty second column
// picks the refusal path; an empty one picks the path through a file and back.
class AttributeValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void storedExactlyOrRefused_data();
    void storedExactlyOrRefused();
};

void AttributeValuesTest::storedExactlyOrRefused_data()
{
    // A byte array carries malformed sequences through unchanged, where a QString would replace
    // them while decoding.
    QTest::addColumn<QByteArray>("value"); // UTF-8, or bytes that are not
    QTest::addColumn<QString>("refused"); // the character the error names; empty when the value is stored

    // The length is passed because a QByteArray built from a bare literal ends at the first zero
    // byte: "a\0b" would arrive as "a" instead of three bytes.
    const auto bytes = [](const char* text, int size) { return QByteArray(text, size); };
    QTest::newRow("U+0000 inside") << bytes("a\0b", 3) << "U+0000";
    QTest::newRow("U+0001") << QByteArray("\x01") << "U+0001";
    QTest::newRow("U+0008 after text") << QByteArray("ok\x08") << "U+0008";
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the letter b would become part of the escape.
    QTest::newRow("U+000B vertical tab") << QByteArray("a\x0B"
                                                       "b")
                                         << "U+000B";
    QTest::newRow("U+000C form feed") << QByteArray("\x0C") << "U+000C";
    QTest::newRow("U+000E") << QByteArray("\x0E") << "U+000E";
    QTest::newRow("U+001F") << QByteArray("x\x1F") << "U+001F";
    // These three bytes are well-formed UTF-8, so a check of the encoding alone would let them
    // through; it is XML that excludes the character.
    QTest::newRow("U+FFFE") << QByteArray("\xEF\xBF\xBE") << "U+FFFE";
    QTest::newRow("U+FFFF after Cyrillic") << QByteArray("Стол\xEF\xBF\xBF") << "U+FFFF";
    // ED A0 80 would decode to U+D800, which UTF-8 does not allow, so the error names the first
    // byte of the sequence and not a character.
    QTest::newRow("high surrogate") << QByteArray("\xED\xA0\x80") << "byte 0xED";
    QTest::newRow("low surrogate") << QByteArray("a\xED\xBF\xBF") << "byte 0xED";
    QTest::newRow("byte that starts no character") << QByteArray("\xFF") << "byte 0xFF";
    QTest::newRow("continuation byte alone") << QByteArray("a\x80") << "byte 0x80";
    QTest::newRow("sequence cut short at the end") << QByteArray("a\xD0") << "byte 0xD0";
    // C0 AF would decode to 0x2F, the slash, which has to be written as one byte; the next row
    // does the same in three bytes.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << "byte 0xC0";
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << "byte 0xE0";
    // F4 90 80 80 would decode to 0x110000, one past the last code point. The stored row with F4
    // 8F BF BF is the other side of that limit.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << "byte 0xF4";

    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("leading and trailing blanks") << QByteArray("  a b  ") << "";
    // An XML reader turns a literal tab or line end inside an attribute into a space, so these
    // come back only if the file holds them as character references.
    QTest::newRow("tab, line feed, carriage return") << QByteArray("a\tb\nc\rd\r\ne") << "";
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << "";
    QTest::newRow("quotes, ampersand, angle brackets") << QByteArray("\"'&<>&amp;") << "";
    QTest::newRow("CDATA end") << QByteArray("]]>") << "";
    QTest::newRow("U+007F and U+0085") << QByteArray("\x7F\xC2\x85") << "";
    // The two neighbours of the surrogate range, which must be stored although the sequences just
    // between them are refused.
    QTest::newRow("U+D7FF and U+E000") << QByteArray("\xED\x9F\xBF\xEE\x80\x80") << "";
    QTest::newRow("U+FFFD") << QByteArray("\xEF\xBF\xBD") << "";
    QTest::newRow("U+10000 and U+10FFFF") << QByteArray("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF") << "";
    QTest::newRow("Cyrillic and No sign") << QByteArray("Кабинет №5") << "";
}

void AttributeValuesTest::storedExactlyOrRefused()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, refused);

    QTemporaryDir folder;
    const std::string file = folder.filePath("db.xml").toStdString();
    InventoryDatabase database;
    database.loadFromBuffer(R"(<baza><room1 number="1" name="old"><object1 number="7"/></room1></baza>)");
    // Taken once, ahead of the loop, so that a refusal for one attribute must leave the tree and
    // the count right for the attributes after it too.
    const std::string before = database.serialize();
    const std::uint64_t changesBefore = database.changeCount();
    const std::string text = value.toStdString();

    for (Attribute attribute : kAllAttributes) {
        Element item = database.item(1, 1);
        if (!refused.isEmpty()) {
            try {
                database.setAttribute(item, attribute, text);
                QFAIL("the value was stored");
            } catch (const DatabaseError& error) {
                QCOMPARE(error.operation(), DatabaseError::Operation::ChangeTree);
                QCOMPARE(error.cause(), DatabaseError::Cause::CharacterXmlCannotHold);
                QCOMPARE(QString::fromStdString(error.subject()), refused);
                QVERIFY2(QString::fromStdString(error.what()).contains(refused), error.what());
            }
            // The check on its own must refuse the same text, with no element or attribute
            // involved.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, InventoryDatabase::checkStorable(text));
            QCOMPARE(database.serialize(), before);
            QCOMPARE(database.changeCount(), changesBefore);
            continue;
        }
        database.setAttribute(item, attribute, text);
        QCOMPARE(InventoryDatabase::attribute(item, attribute), text);
    }
    if (!refused.isEmpty())
        return;

    // One save comes after the loop, so the file holds the value in each attribute at once.
    database.save(file);
    InventoryDatabase reloaded;
    reloaded.load(file);
    for (Attribute attribute : kAllAttributes)
        QCOMPARE(QByteArray::fromStdString(InventoryDatabase::attribute(reloaded.item(1, 1), attribute)), value);
    // Equal text also covers what the loop does not read, such as the room around the item.
    QCOMPARE(reloaded.serialize(), database.serialize());
}

VORSEL_TEST_GUILESS_MAIN(AttributeValuesTest)
#include "attribute_values_test.moc"
