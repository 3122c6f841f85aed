/*
 * Drives InventoryDatabase through QtTest: a test builds a tree from text or by calls, runs one
 * operation such as load, save, lookup, removal or move, and compares the serialized tree, the
 * file bytes or the text of the thrown DatabaseError. QtTest runs a slot ending in _data first and
 * then calls the slot without that ending once per row, with init() before each run to make a
 * fresh temporary folder. That folder is the only state the tests share through the class. Tests
 * that change process-wide settings (umask, signal handler, file size limit) put them back before
 * they check results, because a failed check returns from the test at once.
 */
#include "document/inventory_database.h"
#include "support/random_database.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vorsel;

namespace {

// The result is UTF-8, so Cyrillic text and file names reach the database calls as multi-byte
// strings.
std::string str(const QString& text)
{
    return text.toStdString();
}

// A failed check in here marks the test as failed but returns from this helper only, so the caller
// still runs on. Earlier contents are truncated, and the data is flushed when the QFile goes out
// of scope, before the database opens the same path.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty array as an empty file. Callers compare with
// non-empty contents, so both cases show up as a mismatch.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The text of the DatabaseError that `action` throws; a null text when it throws none.
QString errorOf(const std::function<void()>& action)
{
    // Exceptions of other types are not caught and pass through to the caller. Callers use
    // isNull() to tell "threw nothing" from "threw".
    try {
        action();
    } catch (const DatabaseError& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

QString attributeText(Element element, Attribute attribute)
{
    return QString::fromStdString(InventoryDatabase::attribute(element, attribute));
}

// values.at(i) goes to kAllAttributes[i], so the list needs at least four entries; at() asserts on
// a shorter one in debug builds.
void setAll(InventoryDatabase& database, Element element, const QStringList& values)
{
    for (int i = 0; i < 4; ++i)
        database.setAttribute(element, kAllAttributes[i], str(values.at(i)));
}

// The lookup rule written out plainly, as the reference for the index: the first child element of that name.
Element firstChildNamed(Element parent, const std::string& name)
{
    // The node type has to be tested as well as the name: a processing instruction such as <?room1
    // ...?> also has the name "room1" in pugixml, and it is not a child element.
    for (Element node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && name == node.name())
            return node;
    }
    return Element();
}

std::vector<Element> elementsOf(Element top)
{
    // The vector is both the result and the work list, which gives the elements level by level
    // with the top first: <baza><room1><object1/></room1><room2/></baza> yields baza, room1,
    // room2, object1. The outer loop goes by index because push_back may move the storage and
    // would invalidate iterators.
    std::vector<Element> elements{top};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        for (Element node = elements[i].first_child(); node; node = node.next_sibling()) {
            if (node.type() == pugi::node_element)
                elements.push_back(node);
        }
    }
    return elements;
}

// A node counts as inside itself. The walk goes up through the parents and ends with a null handle
// above the document node, so an unrelated or null node gives false.
bool isInside(Element node, Element top)
{
    for (; node; node = node.parent()) {
        if (node == top)
            return true;
    }
    return false;
}

// Each "@" in the template is replaced, so a template cannot hold a literal one. The rest must be
// ASCII, which has the same bytes in Windows-1251.
QByteArray cp1251(const char* latinTemplate)
{
    // Turns the placeholder "@" into the Windows-1251 bytes of "Кабинет".
    return QByteArray(latinTemplate).replace("@", "\xCA\xE0\xE1\xE8\xED\xE5\xF2");
}

} // namespace

class InventoryDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void roundTrip_data();
    void roundTrip();
    void textKeepsCarriageReturns();
    void emptyDatabaseFile();
    void lookups();
    void counting_data();
    void counting();

    void loadErrors_data();
    void loadErrors();
    void nestingUpToTheLimitLoads();
    void unreadablePath_data();
    void unreadablePath();
    void encodings_data();
    void encodings();
    void externalEntitiesAreNeverRead_data();
    void externalEntitiesAreNeverRead();
    void internalEntitiesAreExpanded_data();
    void internalEntitiesAreExpanded();
    void bothBuildersMakeTheSameTree_data();
    void bothBuildersMakeTheSameTree();

    void failedSave_data();
    void failedSave();
    void saveWithoutTree();
    void saveThroughLink_data();
    void saveThroughLink();
    void savePermissions_data();
    void savePermissions();

    void indexMatchesLinearScan_data();
    void indexMatchesLinearScan();
    void indexForgetsRemovedSubtrees();
    void placeAtPositions_data();
    void placeAtPositions();

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }
    // Owns the folder of the current run. It is null until the first init(), so path() may be
    // called from test bodies but not from the _data slots.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// The new folder is created before the assignment destroys the old one, so two runs in a row get
// different paths. Destroying a QTemporaryDir also deletes its contents, provided its folders are
// still writable.
void InventoryDatabaseTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void InventoryDatabaseTest::roundTrip_data()
{
    // Each row gives the four attribute values in the order of kAllAttributes.
    QTest::addColumn<QStringList>("values");

    QTest::newRow("escaped characters") << QStringList{"1 & 2", "<tag>", "say \"hi\"", "it's"};
    // The second value is the five characters "&amp;" themselves. It has to be stored as
    // "&amp;amp;"; written out unescaped it would come back as a single "&".
    QTest::newRow("all of them in one") << QStringList{"&<>\"'", "&amp;", "]]>", "a<b>c"};
    QTest::newRow("Cyrillic") << QStringList{"101", "Стол письменный", "дуб, ящики", "Иванов И. И."};
    QTest::newRow("empty values") << QStringList{"", "", "", ""};
    // An XML parser turns a literal tab or line break inside an attribute value into a space, so
    // these two survive only if the save writes them as character references.
    QTest::newRow("spaces, tab and line break") << QStringList{" 7 ", "two  spaces", "a\tb", "line\nbreak"};
}

void InventoryDatabaseTest::roundTrip()
{
    QFETCH(QStringList, values);

    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    // The values under test go to a room and, further down, to an item of another room, so both
    // levels are covered. The plain values between them would show it if a value landed on the
    // wrong element.
    setAll(database, database.appendRoom(1), values);
    setAll(database, database.appendItem(1, 1), {"x", "y", "z", "w"});
    setAll(database, database.appendRoom(2), {"2", "room", "", ""});
    setAll(database, database.appendItem(2, 1), values);
    const QString file = path("db.xml");
    database.save(str(file));

    // No declaration and no layout of our own: the file is exactly the serialized tree, on one line.
    const QByteArray bytes = readBytes(file);
    QCOMPARE(bytes, QByteArray::fromStdString(database.serialize()));
    // The start of the file rules out a declaration or byte order mark before the root, and the
    // next check requires that line breaks inside values are written as references.
    QVERIFY(bytes.startsWith("<baza>"));
    QVERIFY(!bytes.contains('\n'));

    InventoryDatabase loaded;
    loaded.load(str(file));
    // The counts are checked before the lookups below, since room() and item() append what they do
    // not find and would hide a lost element behind an empty new one.
    QCOMPARE(loaded.roomCount(), 2);
    QCOMPARE(loaded.itemCount(1), 1);
    QCOMPARE(loaded.itemCount(2), 1);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(attributeText(loaded.room(1), kAllAttributes[i]), values.at(i));
        QCOMPARE(attributeText(loaded.item(2, 1), kAllAttributes[i]), values.at(i));
    }
    // Comparing the whole trees covers the attributes that the loop leaves out, such as those of
    // room 2 and of the item in room 1.
    QCOMPARE(loaded.serialize(), database.serialize());
}

void InventoryDatabaseTest::textKeepsCarriageReturns()
{
    // Files of other programs may hold text below an item; a carriage return written as a reference must not come
    // back as a line feed after a save.
    InventoryDatabase database;
    // A parser reads a literal CR LF as a single line feed, so the carriage returns are given as
    // &#13;, once in an attribute and once in text. The save must write them as references again
    // for the second load to see them.
    database.loadFromBuffer(
        "<baza><room1 name='a&#13;b'><object1><note>line&#13;&#10;end</note></object1></room1></baza>");
    const QString file = path("db.xml");
    database.save(str(file));
    InventoryDatabase loaded;
    loaded.load(str(file));
    // The first child of the item is the note element, and its first child is the text node that
    // holds the value.
    QCOMPARE(QString(loaded.item(1, 1).first_child().first_child().value()), QString("line\r\nend"));
    QCOMPARE(attributeText(loaded.room(1), Attribute::Name), QString("a\rb"));
    QCOMPARE(loaded.serialize(), database.serialize());
}

void InventoryDatabaseTest::emptyDatabaseFile()
{
    const QString file = path("new.xml");
    // The old contents are longer than the new ones, so a write that did not truncate or replace
    // the file would leave some of these 100 bytes behind.
    writeBytes(file, QByteArray(100, 'x'));
    InventoryDatabase::writeEmptyFile(str(file));
    QCOMPARE(readBytes(file), QByteArray("\x3C\x62\x61\x7A\x61\x2F\x3E\x0D\x0A", 9));

    InventoryDatabase database;
    database.load(str(file));
    QVERIFY(database.isLoaded());
    QCOMPARE(QString(database.root().name()), QString("baza"));
    // The root without children must count as loaded with zero rooms, which differs from the
    // unloaded state checked further down, where the root is a null handle.
    QCOMPARE(database.roomCount(), 0);
    QCOMPARE(database.serialize(), std::string("<baza/>"));

    database.unload();
    QVERIFY(!database.isLoaded());
    QVERIFY(!database.root());
    QCOMPARE(database.roomCount(), 0);

    // The parent folder does not exist, so creating the file fails with ENOENT. The message must
    // name both the path and the system's reason.
    const QString unwritable = path("no such folder/new.xml");
    const QString error = errorOf([&] { InventoryDatabase::writeEmptyFile(str(unwritable)); });
    QVERIFY2(error.contains(unwritable) && error.contains(std::strerror(ENOENT)), qPrintable(error));
}

void InventoryDatabaseTest::lookups()
{
    InventoryDatabase database;
    QByteArray rooms;
    // Rooms 10 down to 2 come first and room 1 comes last, with its second item ahead of its
    // first, so a lookup that went by order in the file would return the wrong element.
    for (int k = 10; k >= 2; --k)
        rooms += QString("<room%1 number='%1'/>").arg(k).toUtf8();
    database.loadFromBuffer(("<baza>" + rooms
                             + R"(<!-- the first --><?room1 an instruction of that name?>)"
                               R"(<room1 number="1"><object2 number="b"/><object1 number="a"/></room1></baza>)")
                                .toStdString());
    // Names carry the position whatever their order; an element named room01 would not be room 1.
    database.appendChild(database.root(), "room01");
    QCOMPARE(attributeText(database.room(1), Attribute::Number), QString("1"));
    QCOMPARE(attributeText(database.room(10), Attribute::Number), QString("10"));
    QCOMPARE(attributeText(database.item(1, 1), Attribute::Number), QString("a"));
    QCOMPARE(attributeText(database.item(1, 2), Attribute::Number), QString("b"));
    // Ten numbered rooms plus room01 make 11: the count takes in child elements whatever their
    // names, and leaves out the comment and the instruction.
    QCOMPARE(database.roomCount(), 11);
    // findChild() returns a null handle for a missing name and appends nothing, which the
    // unchanged count confirms; room() below does append.
    QVERIFY(!database.findChild(database.root(), "room12"));
    QCOMPARE(database.roomCount(), 11);

    // A missing name is appended, empty, at the end, and found again afterwards.
    const Element created = database.room(12);
    QCOMPARE(database.roomCount(), 12);
    QCOMPARE(QString(created.name()), QString("room12"));
    QVERIFY(created == database.root().last_child());
    QVERIFY(!created.first_attribute() && !created.first_child());
    // The second lookup must return the node just created. If the index still answered "missing"
    // from before, another room12 would be appended.
    QVERIFY(database.room(12) == created);
    QCOMPARE(database.roomCount(), 12);
    // Reading an attribute that the element does not have gives an empty text.
    QCOMPARE(attributeText(created, Attribute::Person), QString());

    const Element item = database.item(1, 3);
    QCOMPARE(database.itemCount(1), 3);
    QVERIFY(item.parent() == database.room(1));

    // Removing a name that does not exist is not an error and must leave the tree exactly as it
    // is.
    const std::string before = database.serialize();
    database.removeChild(database.root(), "room17");
    database.removeChild(database.room(1), "object9");
    QCOMPARE(database.serialize(), before);

    // The comment and the instruction stay where they stand.
    database.removeChild(database.root(), "room1");
    // Twelve children less room1 leave 11. The lookup after it must not return the removed node
    // from the index.
    QCOMPARE(database.roomCount(), 11);
    QVERIFY(!database.findChild(database.root(), "room1"));
    QVERIFY(QString::fromStdString(database.serialize())
                .contains("<!-- the first --><?room1 an instruction of that name?><room01/>"));
}

void InventoryDatabaseTest::counting_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("rooms");
    QTest::addColumn<int>("itemsOfRoom1");

    // The instruction named room2 stands among the items of room 1 and must count neither as a
    // room nor as an item.
    QTest::newRow("comments and instructions never count, root not baza")
        << "<inventory><!-- note --><room1><!--x--><object1/><?room2?></room1><?tool data?></inventory>" << 1 << 1;
    QTest::newRow("whitespace between elements is dropped")
        << "<baza>\r\n  <room1>\r\n    <object1/>\r\n  </room1>\r\n</baza>\r\n"
        << 1 << 1;
    // object2 lies one level below object1, so room 1 still has one item: counting takes direct
    // children, not descendants.
    QTest::newRow("what lies below an item does not count")
        << "<baza><room1><object1><object2>text</object2></object1></room1></baza>" << 1 << 1;
    QTest::newRow("room without children") << "<baza><room1/><room2/></baza>" << 2 << 0;
    QTest::newRow("nodes outside the root do not count") << "<!--a--><?p q?><baza/><!--b-->" << 0 << 0;
}

void InventoryDatabaseTest::counting()
{
    QFETCH(QString, xml);
    QFETCH(int, rooms);
    QFETCH(int, itemsOfRoom1);

    InventoryDatabase database;
    database.loadFromBuffer(str(xml));
    QCOMPARE(database.roomCount(), rooms);
    // Without a room there is nothing to ask for, and the expected item count of such a row is not
    // used.
    if (rooms > 0)
        QCOMPARE(database.itemCount(1), itemsOfRoom1);
}

void InventoryDatabaseTest::loadErrors_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason"); // the parser's or the converter's own text
    QTest::addColumn<int>("line"); // 0 where the failure has no line

    // These texts are expat's own messages. The test looks for them as a part of the reason, so
    // the loader may add words around them.
    const QString invalidToken = "not well-formed (invalid token)";
    QTest::newRow("bad attribute on line 3")
        << QByteArray("<baza>\n<room1 number=\"1\"/>\n<room2 number=2/>\n</baza>\n") << invalidToken << 3;
    QTest::newRow("bad attribute on line 3, CR LF")
        << QByteArray("<baza>\r\n<room1 number=\"1\"/>\r\n<room2 number=2/>\r\n</baza>\r\n") << invalidToken << 3;
    QTest::newRow("line breaks inside values before the error")
        << QByteArray("<baza a=\"x\ny\">\n<room1 b='&#10;\r\n'/>\n<room2 <\n</baza>") << invalidToken << 5;
    QTest::newRow("mismatched end tag on line 4")
        << QByteArray("<baza>\n<room1>\n<object1/>\n</room2>\n</baza>") << "mismatched tag" << 4;
    QTest::newRow("end of file inside the root")
        << QByteArray("<baza>\n<room1>\n<object1/>") << "no element found" << 3;
    QTest::newRow("empty file") << QByteArray() << "no element found" << 1;
    QTest::newRow("Windows-1251 with an error on line 3")
        << cp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<baza>\n<room1 name=\"@\" <\n</baza>")
        << invalidToken << 3;
    // The failure concerns the encoding name and not a place in the text, so the line is 0.
    QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such-charset\"?><baza/>")
                                      << "unknown encoding \"x-no-such-charset\"" << 0;
    // The two bytes are valid as UTF-8 but lie above 0x7F, outside us-ascii. The declared encoding
    // decides, so they must be refused and not taken as UTF-8.
    QTest::newRow("bytes invalid in the declared encoding")
        << QByteArray("<?xml version='1.0' encoding='us-ascii'?>\n<baza a='\xC3\xA9'/>")
        << "invalid us-ascii byte sequence" << 2;
    // Files that a lenient parser would take and the next save would silently rewrite.
    QTest::newRow("two root elements") << QByteArray("<baza/>\n<baza/>") << "junk after document element" << 2;
    QTest::newRow("duplicate attribute") << QByteArray("<baza>\n<room1 name='a' name='b'/></baza>")
                                         << "duplicate attribute" << 2;
    QTest::newRow("< inside an attribute value") << QByteArray("<baza><room1 name='a<b'/></baza>") << invalidToken << 1;
    QTest::newRow("undeclared entity") << QByteArray("<baza>\n\n<room1 name='&foo;'/></baza>") << "undefined entity"
                                       << 3;
    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue one.
    QTest::newRow("invalid UTF-8") << QByteArray("<baza>\n<room1 name='\xC3\x28'/></baza>") << invalidToken << 2;
    // The root and 1000 nested elements make 1001 levels, one too many. The elements are also
    // never closed, so the expected reason shows that the depth is reported before the end of the
    // input.
    QTest::newRow("nesting deeper than 1000 levels")
        << QByteArray("<baza>\n") + QByteArray("<a>").repeated(1000) << "nested deeper than 1000 levels" << 2;
}

void InventoryDatabaseTest::loadErrors()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    QFETCH(int, line);

    const QString file = path("broken.xml");
    writeBytes(file, contents);
    InventoryDatabase database;
    // A valid tree is loaded first, so that the check after the failed load proves that the old
    // tree is dropped and not kept.
    database.loadFromBuffer("<baza><room1/></baza>");

    // The starting values differ from the expected ones (Save for Load, -1 for the line), so a
    // load that throws nothing fails the comparisons below.
    DatabaseError::Operation operation = DatabaseError::Operation::Save;
    std::string errorPath, errorReason;
    long errorLine = -1;
    try {
        database.load(str(file));
    } catch (const DatabaseError& error) {
        operation = error.operation();
        errorPath = error.path();
        errorReason = error.reason();
        errorLine = error.line();
    }
    QVERIFY(!database.isLoaded());
    QCOMPARE(operation, DatabaseError::Operation::Load);
    QCOMPARE(QString::fromStdString(errorPath), file);
    QVERIFY2(QString::fromStdString(errorReason).contains(reason), errorReason.c_str());
    QCOMPARE(errorLine, long(line));
}

void InventoryDatabaseTest::nestingUpToTheLimitLoads()
{
    // The root, a room, an item and 997 levels below it: as deep as a file may go.
    const QByteArray open = QByteArray("<a>").repeated(997);
    const QByteArray close = QByteArray("</a>").repeated(997);
    InventoryDatabase database;
    database.loadFromBuffer(("<baza><room1><object1>" + open + close + "</object1></room1></baza>").toStdString());
    QCOMPARE(database.roomCount(), 1);
    // The removal has to cope with a subtree 999 levels deep, including what the index knows about
    // its parents.
    database.removeChild(database.root(), "room1");
    QCOMPARE(database.roomCount(), 0);
}

void InventoryDatabaseTest::unreadablePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    QTest::newRow("missing file") << "missing.xml" << ENOENT;
    QTest::newRow("missing folder") << "missing/db.xml" << ENOENT;
    // On Linux a folder can be opened for reading, and it is the read that fails with EISDIR, so
    // errors after a successful open have to be reported too.
    QTest::newRow("a folder") << "folder" << EISDIR;
}

void InventoryDatabaseTest::unreadablePath()
{
    QFETCH(QString, name);
    QFETCH(int, error);

    QVERIFY(QDir(m_folder->path()).mkdir("folder"));
    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    // As in loadErrors(), a tree is in place before the call and must be gone after it, here
    // because of a system error and not a syntax error.
    const QString message = errorOf([&] { database.load(str(path(name))); });
    QVERIFY2(message.contains(path(name)) && message.contains(std::strerror(error)), qPrintable(message));
    QVERIFY(!database.isLoaded());
}

void InventoryDatabaseTest::encodings_data()
{
    QTest::addColumn<QByteArray>("contents");

    const QString text = "<baza><room1 name=\"Кабинет\"/></baza>";
    // Prefix and text go through the encoder in one call, so a byte order mark, if asked for,
    // comes once at the very start, before the declaration.
    const auto encoded = [&](QStringConverter::Encoding encoding, bool bom, const QString& prefix) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder(prefix + text));
    };
    // The name "UTF-16" does not tell the byte order. It comes from the byte order mark or, in the
    // rows without one, from where the zero bytes stand around the first "<".
    const QString utf16Declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";

    QTest::newRow("Windows-1251") << cp1251(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<baza><room1 name=\"@\"/></baza>");
    QTest::newRow("Windows-1251, single quotes, upper case")
        << cp1251("<?xml version='1.0' encoding='WINDOWS-1251' standalone='yes'?><baza><room1 name='@'/></baza>");
    // The same word in KOI8-R has other byte values than in Windows-1251, so treating every
    // single-byte file as Windows-1251 would give different letters here.
    QTest::newRow("KOI8-R") << QByteArray("<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n"
                                          "<baza><room1 name=\"\xEB\xC1\xC2\xC9\xCE\xC5\xD4\"/></baza>");
    QTest::newRow("UTF-16LE with BOM") << encoded(QStringConverter::Utf16LE, true, utf16Declaration);
    QTest::newRow("UTF-16BE with BOM") << encoded(QStringConverter::Utf16BE, true, utf16Declaration);
    QTest::newRow("UTF-16LE without BOM") << encoded(QStringConverter::Utf16LE, false, utf16Declaration);
    // With neither a mark nor a declaration, the pattern of zero bytes is the only hint; taken for
    // UTF-8, such a file is not well-formed.
    QTest::newRow("UTF-16BE without BOM, no declaration") << encoded(QStringConverter::Utf16BE, false, "");
    QTest::newRow("UTF-8 with BOM") << encoded(QStringConverter::Utf8, true, "");
    QTest::newRow("UTF-8 declared") << encoded(QStringConverter::Utf8, false,
                                               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    QTest::newRow("UTF-8 without declaration") << encoded(QStringConverter::Utf8, false, "");
}

void InventoryDatabaseTest::encodings()
{
    QFETCH(QByteArray, contents);

    const QString file = path("encoded.xml");
    writeBytes(file, contents);
    InventoryDatabase database;
    database.load(str(file));
    QCOMPARE(database.roomCount(), 1);
    QCOMPARE(attributeText(database.room(1), Attribute::Name), QString("Кабинет"));
    // Whatever the source encoding, the tree must serialize to the same UTF-8 text, without the
    // declaration and without the byte order mark.
    QCOMPARE(database.serialize(), std::string("<baza><room1 name=\"Кабинет\"/></baza>"));
}

void InventoryDatabaseTest::externalEntitiesAreNeverRead_data()
{
    QTest::addColumn<QString>("xml"); // %1 is the URL of another file
    QTest::addColumn<QString>("reason"); // empty when the file loads

    // The URL is filled in later with QString::arg, which replaces %1 and leaves sequences such as
    // "% p" and "%p;" alone.
    QTest::newRow("external entity in content")
        << "<!DOCTYPE x [<!ENTITY e SYSTEM \"%1\">]>\n<baza><room1>&e;</room1></baza>"
        << "error in processing external entity reference";
    // XML forbids a reference to an external entity inside an attribute value, so the parser
    // reports this itself, with a reason of its own.
    QTest::newRow("external entity in an attribute")
        << "<!DOCTYPE x [<!ENTITY e SYSTEM \"%1\">]>\n<baza><room1 name=\"&e;\"/></baza>"
        << "reference to external entity in attribute";
    // Once an external part has been skipped, XML lets a parser pass over an undeclared entity
    // without an error, since the part might have declared it. The expected reason demands a
    // failed load instead, as the value would otherwise lose text unnoticed.
    QTest::newRow("external parameter entity") << "<!DOCTYPE x [<!ENTITY % p SYSTEM \"%1\"> %p;]>\n"
                                                  "<baza><room1 name=\"&e;\"/></baza>"
                                               << "undefined entity &e;";
    QTest::newRow("external DTD, entity in an attribute")
        << "<!DOCTYPE baza SYSTEM \"%1\"><baza><room1 name=\"&e;\"/></baza>"
        << "undefined entity &e;";
    // The filler is 14 bytes repeated 100,000 times, about 1.4 million bytes, which puts the
    // reference beyond the first megabyte of the file.
    QTest::newRow("external DTD, entity in an attribute past the first megabyte")
        << "<!DOCTYPE baza SYSTEM \"%1\"><baza>" + QString("<r a='&amp;'/>").repeated(100'000)
            + "<room1 name=\"&e;\"/></baza>"
        << "undefined entity &e;";
    QTest::newRow("external DTD, entity in content") << "<!DOCTYPE baza SYSTEM \"%1\"><baza><room1>&e;</room1></baza>"
                                                     << "undefined entity &e;";
    // The declaration in the document itself is used even though the external file declares the
    // same name, so the value becomes "inner&" and the load succeeds.
    QTest::newRow("external DTD, declared entity")
        << "<!DOCTYPE baza SYSTEM \"%1\" [<!ENTITY e \"inner\">]><baza><room1 name=\"&e;&amp;\"/></baza>"
        << "";
    QTest::newRow("external DTD, no entities")
        << "<!DOCTYPE baza SYSTEM \"%1\"><baza><room1 name=\"inner&amp;\"/></baza>"
        << "";
}

void InventoryDatabaseTest::externalEntitiesAreNeverRead()
{
    QFETCH(QString, xml);
    QFETCH(QString, reason);

    const QString other = path("other.txt");
    // The contents are a valid declaration of the entity e. If the file were read as a DTD, the
    // undefined references would resolve and the marker text would appear in the tree.
    writeBytes(other, "<!ENTITY e \"OTHER-FILE-CONTENTS\">");
    const QString file = path("entities.xml");
    writeBytes(file, xml.arg(QUrl::fromLocalFile(other).toString()).toUtf8());

    InventoryDatabase database;
    const QString error = errorOf([&] { database.load(str(file)); });
    if (!reason.isEmpty()) {
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!database.isLoaded());
        return;
    }
    QVERIFY2(error.isNull(), qPrintable(error));
    // Both rows that load give this same value, one by expanding its own entity and one from plain
    // text.
    QCOMPARE(attributeText(database.room(1), Attribute::Name), QString("inner&"));
    QVERIFY(!QString::fromStdString(database.serialize()).contains("OTHER"));
}

void InventoryDatabaseTest::internalEntitiesAreExpanded_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("text in memory") << false;
    QTest::newRow("file") << true;
}

void InventoryDatabaseTest::internalEntitiesAreExpanded()
{
    QFETCH(bool, fromFile);
    // The declarations cover a character reference and an escaped ampersand, an entity that refers
    // to another one, and an entity whose text is a whole element. The last one must become a real
    // room: together with room1 the count is 2.
    const std::string text = "<!DOCTYPE baza [\n"
                             "<!ENTITY school \"Школа &#8470;5 &amp; лицей\">\n"
                             "<!ENTITY who \"&school; - Иванов\">\n"
                             "<!ENTITY lab \"<room2 number='2' name='Лаборатория'/>\">\n"
                             "]>\n"
                             "<baza>\n  <room1 number=\"1\" name=\"&school;\" person=\"&who;\">"
                             "<object1><note>text &who;</note></object1></room1>\n"
                             "  &lab;\n</baza>\n";
    InventoryDatabase database;
    // Loading from memory and loading from a file take different paths in the database, so the
    // same text and the same checks are run through both.
    if (fromFile) {
        writeBytes(path("entities.xml"), QByteArray::fromStdString(text));
        database.load(str(path("entities.xml")));
    } else {
        database.loadFromBuffer(text);
    }
    QCOMPARE(database.roomCount(), 2);
    QCOMPARE(attributeText(database.room(1), Attribute::Name), QString("Школа №5 & лицей"));
    QCOMPARE(attributeText(database.room(1), Attribute::Person), QString("Школа №5 & лицей - Иванов"));
    QCOMPARE(attributeText(database.room(2), Attribute::Name), QString("Лаборатория"));
    // The expanded text is written back in place of the references: the ampersand is escaped
    // again, the numero sign stands as itself, the quotes are double, and the declarations are
    // gone.
    QCOMPARE(QString::fromStdString(database.serialize()),
             QString("<baza><room1 number=\"1\" name=\"Школа №5 &amp; лицей\" person=\"Школа №5 &amp; лицей - Иванов\">"
                     "<object1><note>text Школа №5 &amp; лицей - Иванов</note></object1></room1>"
                     "<room2 number=\"2\" name=\"Лаборатория\"/></baza>"));
}

void InventoryDatabaseTest::bothBuildersMakeTheSameTree_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The row gathers places where two parsers can easily differ: whitespace typed literally or as
    // a reference, text next to CDATA, an empty CDATA section, text split by an instruction, and
    // CR LF inside values and text.
    QTest::newRow("comments, instructions, text, CDATA and whitespace")
        << QByteArray("<!--a--><?p q?>\r\n<baza>\r\n <!-- c --> <room1 n='1&#10;&#9;x\r\ny'><object2><t>t&#32;u"
                      "<![CDATA[ <x> ]]><![CDATA[]]>&#32;<?pi?>\r\n<object1/>v\r\nw</t></object2>&#32;<object1/>"
                      "</room1> <room2/>&#x20;&#9;</baza>\n<!--b-->");
    QTest::newRow("Cyrillic and escapes")
        << QByteArray("<baza><room1 name='&lt;Кабинет&gt; &quot;1&quot;'><object1><t>&amp;</t></object1></room1>"
                      "<room2 a=\"'\" b='\"'/></baza>");
    for (unsigned seed = 1; seed <= 3; ++seed) {
        QTest::newRow(qPrintable(QString("random database %1").arg(seed)))
            << QByteArray::fromStdString(vorsel::test::randomDatabaseText(seed));
    }
}

void InventoryDatabaseTest::bothBuildersMakeTheSameTree()
{
    QFETCH(QByteArray, xml);
    // A document type declaration, even an empty one, makes expat build the tree; without one pugixml builds it.
    InventoryDatabase fast, declared;
    fast.loadFromBuffer(xml.toStdString());
    QByteArray withDoctype = xml;
    // A document type declaration must come before the root element but may follow comments and
    // instructions, so it is inserted right at the root's start tag.
    const int root = withDoctype.indexOf("<baza");
    withDoctype.insert(root, "<!DOCTYPE baza []>");
    declared.loadFromBuffer(withDoctype.toStdString());
    QCOMPARE(QString::fromStdString(declared.serialize()), QString::fromStdString(fast.serialize()));

    // A file is checked on a second thread while the tree is built, and one with declarations is built by expat
    // from the file read again: both give the same tree as the text in memory.
    for (const QByteArray& text : {xml, withDoctype}) {
        const QString file = path("same.xml");
        writeBytes(file, text);
        InventoryDatabase loaded;
        loaded.load(str(file));
        QCOMPARE(QString::fromStdString(loaded.serialize()), QString::fromStdString(fast.serialize()));
    }
}

void InventoryDatabaseTest::failedSave_data()
{
    QTest::addColumn<bool>("emptyFile"); // writeEmptyFile() instead of save()
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // The system reasons are taken from strerror() at run time, so they match the message in
    // whatever language the process uses. The two refusals by file type have no errno and use a
    // fixed text.
    const QList<QPair<QString, QString>> kinds{
        {"missing folder", std::strerror(ENOENT)},
        {"read-only folder", std::strerror(EACCES)},
        // A file size limit stops writes even for root, the way a full disk does.
        {"file size limit", std::strerror(EFBIG)},
        {"target is a folder", std::strerror(EISDIR)},
        {"target is a FIFO", "not a regular file"},
        {"target is a device", "not a regular file"},
        {"symbolic link loop", std::strerror(ELOOP)},
        {"name too long", std::strerror(ENAMETOOLONG)},
        {"file without write permission", std::strerror(EACCES)},
    };
    // Nine kinds times two operations give 18 rows, so save() and writeEmptyFile() must meet the
    // same promises.
    for (bool emptyFile : {false, true}) {
        for (const auto& [kind, reason] : kinds)
            QTest::newRow(qPrintable((emptyFile ? "empty file, " : "save, ") + kind)) << emptyFile << kind << reason;
    }
}

void InventoryDatabaseTest::failedSave()
{
    QFETCH(bool, emptyFile);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    // Three hundred rooms make the text to be saved far longer than a few bytes, and give the
    // later comparison of the tree something to detect.
    for (int k = 1; k <= 300; ++k)
        setAll(database, database.appendRoom(k), {QString::number(k), "Кабинет информатики", "второй этаж", "Петров"});
    const std::string tree = database.serialize();

    QString folder = m_folder->path();
    QString target = path("db.xml");
    const QByteArray oldContents = "<baza><room1 name=\"old\"/></baza>";
    if (kind == "missing folder") {
        target = path("missing/db.xml");
    } else if (kind == "read-only folder") {
        // Permission bits do not stop the superuser, so the save would succeed there and the row
        // would prove nothing.
        if (::geteuid() == 0)
            QSKIP("the superuser may write into any folder");
        folder = path("locked");
        QVERIFY(QDir(m_folder->path()).mkdir("locked"));
        target = path("locked/db.xml");
        writeBytes(target, oldContents);
        // The folder is locked after its file has been written; the other way round the file could
        // not be created.
        QVERIFY(::chmod(qPrintable(folder), 0555) == 0);
    } else if (kind == "target is a folder") {
        QVERIFY(QDir(m_folder->path()).mkdir("db.xml"));
    } else if (kind == "target is a FIFO") {
        // A plain open of a FIFO for writing waits until someone reads from it, so the target's
        // type has to be looked at first or the test would hang.
        QVERIFY(::mkfifo(qPrintable(target), 0644) == 0);
    } else if (kind == "target is a device") {
        // A null device of the test's own: were the refusal broken, a system device would be replaced by a file.
        if (::mknod(qPrintable(target), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs the superuser's rights");
    } else if (kind == "symbolic link loop") {
        // The link points to its own name, so following it never arrives at a file and ends with
        // ELOOP.
        QVERIFY(::symlink("db.xml", qPrintable(target)) == 0);
    } else if (kind == "name too long") {
        // 252 characters and ".xml" make 256 bytes, one more than the 255 that common Linux file
        // systems allow for a name.
        target = path(QString(252, 'x') + ".xml");
    } else {
        writeBytes(target, oldContents);
        if (kind == "file without write permission")
            QVERIFY(::chmod(qPrintable(target), 0444) == 0);
    }
    // Hidden makes leftover dot files visible, and System adds what QDir leaves out by default,
    // such as FIFOs, devices and broken links. The folder is captured by reference and is the
    // locked one in the read-only row.
    const auto entries = [&folder] { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System); };
    const QStringList entriesBefore = entries();
    struct stat statusBefore
    {
    };
    // lstat looks at the link itself, so the looping link counts as existing. For the missing
    // folder and the overlong name there is no entry and the result is false.
    const bool existed = ::lstat(qPrintable(target), &statusBefore) == 0;

    rlimit previousLimit{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &previousLimit) == 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the database can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (kind == "file size limit") {
        rlimit small = previousLimit;
        // Four bytes are fewer than even the nine that writeEmptyFile() puts into a file, so both
        // operations run into the limit. Only the soft limit is lowered, because a process without
        // privileges could not raise the hard one again.
        small.rlim_cur = 4;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const QString message = errorOf([&] {
        if (emptyFile)
            InventoryDatabase::writeEmptyFile(str(target));
        else
            database.save(str(target));
    });
    // The limit applies to the whole process, including a log that QtTest writes to a file, so it
    // is lifted before the first check that could print or return.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);
    // The folder must be writable again, otherwise QTemporaryDir could not delete the file inside
    // it.
    if (kind == "read-only folder")
        ::chmod(qPrintable(folder), 0755);

    QVERIFY2(message.contains(target) && message.contains(reason), qPrintable(message));
    QCOMPARE(database.serialize(), tree);
    // Nothing new beside the target, no temporary file left, and the target as it was.
    QCOMPARE(entries(), entriesBefore);
    struct stat statusAfter
    {
    };
    QCOMPARE(::lstat(qPrintable(target), &statusAfter) == 0, existed);
    if (existed) {
        // The mode holds the file type as well as the permissions, and an equal inode number shows
        // that the entry is the same one and was not replaced by a copy.
        QCOMPARE(statusAfter.st_mode, statusBefore.st_mode);
        QCOMPARE(statusAfter.st_ino, statusBefore.st_ino);
        // Only a regular file has contents to compare; reading from the FIFO would wait for a
        // writer.
        if (S_ISREG(statusAfter.st_mode))
            QCOMPARE(readBytes(target), oldContents);
    }
}

// No tree has been loaded, so there is nothing to write. The save must throw, naming the target,
// and must not leave an empty file behind.
void InventoryDatabaseTest::saveWithoutTree()
{
    InventoryDatabase database;
    const QString target = path("db.xml");
    const QString message = errorOf([&] { database.save(str(target)); });
    QVERIFY2(message.contains(target), qPrintable(message));
    QVERIFY(!QFile::exists(target));
}

void InventoryDatabaseTest::saveThroughLink_data()
{
    QTest::addColumn<QStringList>("links"); // "name>target" pairs, made in order; the first one is saved to
    QTest::addColumn<QString>("realFile");
    QTest::addColumn<bool>("realFileExists");

    QTest::newRow("relative link") << QStringList{"link.xml>real.xml"} << "real.xml" << true;
    // "/ABS" stands for the temporary folder, whose path is not known yet: QtTest fills the table
    // before init() creates the folder for a row.
    QTest::newRow("absolute link") << QStringList{"link.xml>/ABS/sub/real.xml"} << "sub/real.xml" << true;
    QTest::newRow("chain of links") << QStringList{"link.xml>second.xml", "second.xml>sub/real.xml"} << "sub/real.xml"
                                    << true;
    // link.xml leads to dir/real.xml and dir leads to sub, so a link in the middle of the path has
    // to be followed as well. A link may be made before its target exists, so the order of the
    // pairs is no problem.
    QTest::newRow("link to a folder's link")
        << QStringList{"link.xml>dir/real.xml", "dir>sub"} << "sub/real.xml" << true;
    // The link's target does not exist yet. The save must create it in sub and keep the link.
    QTest::newRow("dangling link") << QStringList{"link.xml>sub/new.xml"} << "sub/new.xml" << false;
}

void InventoryDatabaseTest::saveThroughLink()
{
    QFETCH(QStringList, links);
    QFETCH(QString, realFile);
    QFETCH(bool, realFileExists);

    QVERIFY(QDir(m_folder->path()).mkdir("sub"));
    if (realFileExists)
        writeBytes(path(realFile), "<baza/>");
    for (const QString& link : links) {
        // The part after the first ">" is the link's target and the part before it the link's
        // name: "link.xml>/ABS/sub/real.xml" makes link.xml point to sub/real.xml under the
        // temporary folder.
        const QString target = link.section('>', 1).replace("/ABS", m_folder->path());
        QVERIFY(symlink(qPrintable(target), qPrintable(path(link.section('>', 0, 0)))) == 0);
    }

    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    setAll(database, database.appendRoom(1), {"1", "через ссылку", "", ""});
    database.save(str(path("link.xml")));

    QCOMPARE(readBytes(path(realFile)), QByteArray::fromStdString(database.serialize()));
    for (const QString& link : links) {
        const QString name = path(link.section('>', 0, 0));
        // The links must still be links. Replacing link.xml itself by a regular file would break
        // the chain while leaving the real file out of date.
        QVERIFY2(QFileInfo(name).isSymLink(), qPrintable(name));
    }
    // A temporary file could be left beside the link or beside the real file, so both folders are
    // searched for hidden names with .xml in them.
    QStringList hidden = QDir(m_folder->path()).entryList({".*.xml*"}, QDir::Files | QDir::Hidden);
    hidden += QDir(path("sub")).entryList({".*.xml*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(' ')));
}

void InventoryDatabaseTest::savePermissions_data()
{
    QTest::addColumn<int>("existingMode"); // -1: no file yet
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expectedMode");

    QTest::newRow("existing 0640") << 0640 << 022 << 0640;
    // An existing file keeps its mode whatever the umask: applying 077 to 0604 would give 0600 and
    // lock out other users.
    QTest::newRow("existing 0604") << 0604 << 077 << 0604;
    QTest::newRow("existing 0755") << 0755 << 022 << 0755;
    // A new file starts from 0666 with the bits of the umask removed: 0666 without 022 is 0644,
    // and without 027 it is 0640.
    QTest::newRow("new file, umask 022") << -1 << 022 << 0644;
    QTest::newRow("new file, umask 027") << -1 << 027 << 0640;
}

void InventoryDatabaseTest::savePermissions()
{
    QFETCH(int, existingMode);
    QFETCH(int, mask);
    QFETCH(int, expectedMode);

    const QString target = path("db.xml");
    if (existingMode >= 0) {
        writeBytes(target, "<baza/>");
        // chmod is not affected by the umask, so the file gets exactly the mode of the row.
        QVERIFY(chmod(qPrintable(target), static_cast<mode_t>(existingMode)) == 0);
    }
    InventoryDatabase database;
    database.loadFromBuffer("<baza><room1/></baza>");
    // The umask belongs to the whole process, so it is changed just for the save and set back
    // before the checks.
    const mode_t previousMask = umask(static_cast<mode_t>(mask));
    database.save(str(target));
    umask(previousMask);

    struct stat status;
    QVERIFY(stat(qPrintable(target), &status) == 0);
    // The mask 07777 drops the file type from st_mode and keeps the permission, set-id and sticky
    // bits.
    QCOMPARE(static_cast<int>(status.st_mode & 07777), expectedMode);
    QCOMPARE(readBytes(target), QByteArray("<baza><room1/></baza>"));
}

void InventoryDatabaseTest::indexMatchesLinearScan_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void InventoryDatabaseTest::indexMatchesLinearScan()
{
    QFETCH(unsigned, seed);

    const std::vector<std::string> names{"room1", "room2", "room3", "object1", "object2", "object3", "tool"};
    std::mt19937 random(seed);
    // Gives a number from 0 to count - 1, so count must not be 0. That holds for the element list,
    // which contains at least the root.
    const auto pick
        = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };

    // Trees no file may hold (names twice, rooms among items) are built in memory; the index must follow them too.
    InventoryDatabase database;
    database.loadFromBuffer("<baza><room1><object1/><?tool x?></room1><room2/><!--c--><room3><object2/><object1/>"
                            "</room3></baza>");
    database.appendChild(database.room(1), "object1");
    database.appendChild(database.root(), "room1");
    database.appendChild(database.item(3, 1), "object1");
    // Each step does one random operation and then compares the whole index with the plain scan,
    // so a wrong entry is found at the step that caused it. The generator is seeded from the row,
    // so a reported failure can be repeated.
    for (int step = 0; step < 3000; ++step) {
        // The list is collected anew in each step, because handles from an earlier step may point
        // to nodes that have since been removed.
        std::vector<Element> elements = elementsOf(database.root());
        const Element parent = elements[pick(elements.size())];
        const std::string& name = names[pick(names.size())];
        // Out of 100 draws, 25 look up or create, 20 append, 25 remove, 28 move and 2 load a new
        // tree. Above 80 elements the value 50 forces a removal, which keeps the tree and the full
        // comparison below small.
        const int operation = elements.size() > 80 ? 50 : static_cast<int>(pick(100));
        if (operation < 25) {
            const Element found = database.child(parent, name);
            QVERIFY(found && found.parent() == parent && name == found.name());
        } else if (operation < 45) {
            database.appendChild(parent, name);
        } else if (operation < 70) {
            database.removeChild(parent, name);
        } else if (operation < 98) {
            const Element node = elements[pick(elements.size())];
            // The root has no place to move to. The tree has not changed in this step, so the
            // comparison is skipped too.
            if (node == database.root())
                continue;
            // Moving an element below itself or below one of its own descendants would cut the
            // branch off the tree. The call must throw and change nothing; this includes the case
            // where parent and node are the same.
            if (isInside(parent, node)) {
                const std::string before = database.serialize();
                QVERIFY(!errorOf([&] { database.moveChildToEnd(parent, node); }).isNull());
                QCOMPARE(database.serialize(), before);
            } else {
                database.moveChildToEnd(parent, node);
                // The handle taken before the move must still refer to the same node, now as the
                // last child of its new parent.
                QVERIFY(node.parent() == parent && node == parent.last_child());
            }
        } else {
            // A new tree, in memory that pugixml may hand on from the old one.
            database.loadFromBuffer("<baza><room1><object1/></room1><room2/></baza>");
        }

        // Every element is searched for every name, so that every parent's index is built and kept from now on.
        for (const Element element : elementsOf(database.root())) {
            for (const std::string& wanted : names) {
                // Two null handles compare equal, so the check also covers names that are absent,
                // and with duplicates the index must give the first in document order.
                if (database.findChild(element, wanted) != firstChildNamed(element, wanted)) {
                    QFAIL(qPrintable(QString("step %1: child %2 of %3")
                                         .arg(step)
                                         .arg(QString::fromStdString(wanted), element.name())));
                }
            }
        }
    }
}

void InventoryDatabaseTest::indexForgetsRemovedSubtrees()
{
    // pugixml hands the memory of removed nodes to new ones; an index kept for a removed parent would then answer
    // for the new node that took its place.
    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    for (int round = 0; round < 3; ++round) {
        for (int k = 1; k <= 400; ++k) {
            // The room does not exist yet, so this call has to create it along with the item; an
            // empty room added by the lookup below would have no object1.
            database.appendItem(k, 1);
            // One hit and one miss make the index of this room hold something before the room is
            // removed.
            QVERIFY(database.findChild(database.room(k), "object1"));
            QVERIFY(!database.findChild(database.room(k), "object2"));
        }
        for (int k = 400; k >= 1; --k)
            database.removeChild(database.root(), "room" + std::to_string(k));
        QCOMPARE(database.roomCount(), 0);
        // Each new room is likely to get memory that a removed one used. An answer left from the
        // old room would show up as an object1 that the new one does not have.
        for (int k = 1; k <= 400; ++k) {
            const Element room = database.appendRoom(k);
            QVERIFY(!database.findChild(room, "object1"));
            QCOMPARE(InventoryDatabase::childCount(room), 0);
            // The room is removed at once, so its memory is free again for the next pass of the
            // loop.
            database.removeChild(database.root(), "room" + std::to_string(k));
        }
    }
}

void InventoryDatabaseTest::placeAtPositions_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QList<int>>("order"); // for each position, the position whose element comes there; 0: an item
    QTest::addColumn<QByteArray>("expected"); // empty: refused; "tool", "room3": refused on a tree changed so

    const QByteArray rooms = R"(<baza><room1 n="a"><object1 x="1"><note/></object1></room1><!--c-->)"
                             R"(<room2 n="b" extra="e"/><room3 n="c"/></baza>)";
    // The order 3, 1, 2 puts the old room3 first, the old room1 with its item second and the old
    // room2 last. Each takes the name of its new position, and the comment keeps its place between
    // the first and the second.
    QTest::newRow("places in positional order")
        << rooms << QList<int>{3, 1, 2}
        << QByteArray(R"(<baza><room1 n="c"/><!--c--><room2 n="a"><object1 x="1"><note/></object1></room2>)"
                      R"(<room3 n="b" extra="e"/></baza>)");
    // The names stand in the order 2, 1, 3 and keep that order; only the elements change. Position
    // 2 gets the old room1, so the first place shows n="a", then position 1 shows "c" and position
    // 3 shows "b".
    QTest::newRow("places in another order stay where they stand")
        << QByteArray(R"(<baza><room2 n="b"/><!--c--><room1 n="a"/><room3 n="c"/></baza>)") << QList<int>{3, 1, 2}
        << QByteArray(R"(<baza><room2 n="a"/><!--c--><room1 n="c"/><room3 n="b"/></baza>)");
    QTest::newRow("nothing moves") << rooms << QList<int>{1, 2, 3} << rooms;
    // Three rooms but two entries: the room left out would have no position, so the call must
    // refuse.
    QTest::newRow("an element left out") << rooms << QList<int>{2, 1} << QByteArray();
    QTest::newRow("an element twice") << rooms << QList<int>{1, 1, 3} << QByteArray();
    QTest::newRow("an element of another parent") << rooms << QList<int>{2, 0, 3} << QByteArray();
    QTest::newRow("a child at no position")
        << QByteArray(R"(<baza><room1/><room2/></baza>)") << QList<int>{2, 1} << QByteArray("tool");
    // The test renames room2 to room3, which leaves two rooms at positions 1 and 3. Both are
    // listed, but position 3 is beyond the count of two.
    QTest::newRow("a position beyond the count")
        << QByteArray(R"(<baza><room1/><room2/></baza>)") << QList<int>{1, 3} << QByteArray("room3");
}

void InventoryDatabaseTest::placeAtPositions()
{
    QFETCH(QByteArray, xml);
    QFETCH(QList<int>, order);
    QFETCH(QByteArray, expected);

    InventoryDatabase database;
    database.loadFromBuffer(xml.toStdString());
    // Trees no file may hold, built in memory: no element may be lost in them either.
    if (expected == "tool") {
        // Emptying the expected text after the change marks the row as one that must be refused,
        // like the rows that are empty from the start.
        database.appendChild(database.root(), "tool");
        expected.clear();
    } else if (expected == "room3") {
        database.renameElement(database.room(2), "room3");
        expected.clear();
    }
    // The elements are looked up under their old names before the call. The handles stay in use
    // afterwards, because placing must move the nodes themselves and not make copies.
    std::vector<Element> elements;
    for (int position : order) {
        elements.push_back(position == 0 ? database.item(1, 1)
                                         : database.findChild(database.root(), "room" + std::to_string(position)));
    }
    const std::string before = database.serialize();
    const std::uint64_t count = database.changeCount();

    const QString error = errorOf([&] { database.placeAtPositions(database.root(), "room", elements); });

    // A refused call must leave both the tree and the change counter untouched, so the checks have
    // to come before the first move.
    if (expected.isEmpty()) {
        QVERIFY(!error.isNull());
        QCOMPARE(database.serialize(), before);
        QCOMPARE(database.changeCount(), count);
        return;
    }
    QVERIFY2(error.isNull(), qPrintable(error));
    QCOMPARE(QByteArray::fromStdString(database.serialize()), vorsel::test::normalised(expected));
    // The counter must differ exactly when the expected text differs from the input: an order that
    // moves nothing does not count as a change.
    QCOMPARE(database.changeCount() != count, expected != xml);
    // Lookups by name find each element at its new position.
    for (std::size_t p = 0; p < elements.size(); ++p)
        QVERIFY(database.findChild(database.root(), "room" + std::to_string(p + 1)) == elements[p]);
}

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// after it; without that the meta-object code would be missing at link time.
VORSEL_TEST_GUILESS_MAIN(InventoryDatabaseTest)
#include "inventory_database_test.moc"
