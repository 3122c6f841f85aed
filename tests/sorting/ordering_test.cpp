/*
 * Tests the ordering of rooms and items by one attribute, from the bottom up: the Windows-1251
 * bytes of a key, the comparison of two keys, then orderRooms and orderItems on whole documents.
 * Fixed tables cover chosen cases. For random documents the expected result comes from two
 * reference walks that exchange neighbours one at a time, ReferenceWalk copying four values per
 * element and ElementWalk moving whole elements. Both compare keys through referenceGreater, which
 * gets its bytes from iconv and not from the functions under test. Their results are compared as
 * document text, so names, order and attributes all count.
 */
#include "sorting/ordering.h"
#include "support/test_main.h"

#include "support/document_text.h"
#include "support/element_walk.h"
#include "support/random_database.h"

#include <QtTest>

#include <iconv.h>

#include <string>
#include <utility>
#include <vector>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Windows-1251 bytes through the C library's converter, one code point at a time, as an independent reference.
// Input must be well-formed UTF-8.
std::string referenceBytes(const std::string& utf8)
{
    // The converter is opened on the first call and kept for the whole run. Windows-1251 and UTF-8
    // carry no shift state, so it needs no reset between characters.
    static iconv_t converter = iconv_open("CP1251", "UTF-8");
    std::string bytes;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
        // The lead byte alone gives the length: D0 starts two bytes, E2 three, F0 four. Nothing
        // checks the bytes that follow, hence the demand for well-formed input.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string sequence = utf8.substr(pos, length);
        pos += length;
        if (sequence == "\xC2\x98") { // unassigned in the code page; Windows maps it to itself, glibc not at all
            bytes += '\x98';
            continue;
        }
        char out[8];
        char* in = sequence.data();
        std::size_t inLeft = sequence.size();
        char* outPointer = out;
        std::size_t outLeft = sizeof out;
        // One converted character takes one byte, which leaves 7 of the 8. Another remainder
        // counts as a failure, as does an error from iconv, and gives one question mark.
        if (iconv(converter, &in, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 7)
            bytes += '?';
        else
            bytes += out[0];
    }
    return bytes;
}

// Compares by unsigned byte, and a key that is a prefix of the other is the smaller one. With
// signed bytes я (FF) would be -1 and sort before z (7A). Equal keys give false both ways, which
// keeps ties in place during the walks.
bool referenceGreater(const std::string& a, const std::string& b)
{
    const std::string x = referenceBytes(a);
    const std::string y = referenceBytes(b);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        const unsigned char cx = static_cast<unsigned char>(x[i]);
        const unsigned char cy = static_cast<unsigned char>(y[i]);
        if (cx != cy)
            return cx > cy;
    }
    return x.size() > y.size();
}

// The positional walk written out step by step: adjacent comparisons and exchanges on the document, every access by
// name, with the temporary room0 holding the first room's items during a room exchange.
struct ReferenceWalk
{
    // The walk works directly on the caller's database, which must outlive it.
    InventoryDatabase& db;
    // Holds one element's four values, in the order of kAllAttributes, while its neighbour's
    // values are written over them.
    std::string SwapTexts[4];

    Element room(int k) { return db.child(db.root(), roomName(k)); }
    // No step appends room0 as such: step 4 or, for a room without items, step 8 is the first to
    // reach it by name, and step 9 removes it.
    Element room0() { return db.child(db.root(), "room0"); }

    // Carries over the four values and nothing else. Other attributes and child elements would be
    // lost, so this walk is run on documents made with RandomContent::Plain.
    void copyFour(Element to, Element from)
    {
        for (Attribute a : kAllAttributes)
            db.setAttribute(to, a, InventoryDatabase::attribute(from, a));
    }

    // The two room elements stay where they are and trade contents: first the four values through
    // SwapTexts, then the items through room0. Each room is emptied before it receives the other's
    // items, since these arrive under the same names, object1 onwards, and a lookup or removal by
    // name could otherwise hit the wrong element. Rooms are looked up by name at each access, so
    // no room handle is kept across the changes.
    void exchangeRooms(int p, int q)
    {
        // 1
        for (int a = 0; a < 4; ++a)
            SwapTexts[a] = InventoryDatabase::attribute(room(p), kAllAttributes[a]);
        // 2
        for (Attribute a : kAllAttributes)
            db.setAttribute(room(p), a, InventoryDatabase::attribute(room(q), a));
        // 3
        for (int a = 0; a < 4; ++a)
            db.setAttribute(room(q), kAllAttributes[a], SwapTexts[a]);
        // 4
        int K = InventoryDatabase::childCount(room(p));
        // Relies on the items being named object1 to objectK without a gap; each copy keeps the
        // number k it had before.
        for (int k = 1; k <= K; ++k) {
            Element e = db.appendChild(room0(), itemName(k));
            copyFour(e, db.child(room(p), itemName(k)));
        }
        // 5
        K = InventoryDatabase::childCount(room(p));
        // K is read before the loop because the count falls with each removal.
        for (int k = 1; k <= K; ++k)
            db.removeChild(room(p), itemName(k));
        // 6
        K = InventoryDatabase::childCount(room(q));
        for (int k = 1; k <= K; ++k) {
            Element e = db.appendChild(room(p), itemName(k));
            copyFour(e, db.child(room(q), itemName(k)));
        }
        // 7
        K = InventoryDatabase::childCount(room(q));
        for (int k = 1; k <= K; ++k)
            db.removeChild(room(q), itemName(k));
        // 8
        K = InventoryDatabase::childCount(room0());
        for (int k = 1; k <= K; ++k) {
            Element e = db.appendChild(room(q), itemName(k));
            copyFour(e, db.child(room0(), itemName(k)));
        }
        // 9
        db.removeChild(db.root(), "room0");
    }

    // Swaps the values only and leaves both elements in place; whatever an item holds besides its
    // four values stays at its position.
    void exchangeItems(int k, int p, int q)
    {
        for (int a = 0; a < 4; ++a)
            SwapTexts[a] = InventoryDatabase::attribute(db.item(k, p), kAllAttributes[a]);
        for (Attribute a : kAllAttributes)
            db.setAttribute(db.item(k, p), a, InventoryDatabase::attribute(db.item(k, q), a));
        for (int a = 0; a < 4; ++a)
            db.setAttribute(db.item(k, q), kAllAttributes[a], SwapTexts[a]);
    }

    // A bubble sort: each pass carries the greatest remaining key to position pass + 1. For 9, 10,
    // 100 the first pass gives 10, 9, 100 and then 10, 100, 9; the second finds 10 not greater
    // than 100 and changes nothing. Only a strictly greater key is exchanged, so equal keys keep
    // their order. With no room or one room the outer loop does not run.
    void orderRooms(Attribute key)
    {
        const int n = db.roomCount();
        for (int pass = n - 1; pass >= 1; --pass) {
            for (int p = 1; p <= pass; ++p) {
                if (referenceGreater(InventoryDatabase::attribute(room(p), key),
                                     InventoryDatabase::attribute(room(p + 1), key)))
                    exchangeRooms(p, p + 1);
            }
        }
        for (std::string& text : SwapTexts)
            text.clear();
    }

    void orderItems(int k, Attribute key)
    {
        // Each child of the room counts, so the room must hold nothing but items named object1 to
        // objectn.
        const int n = InventoryDatabase::childCount(room(k));
        for (int pass = n - 1; pass >= 1; --pass) {
            for (int p = 1; p <= pass; ++p) {
                if (referenceGreater(InventoryDatabase::attribute(db.item(k, p), key),
                                     InventoryDatabase::attribute(db.item(k, p + 1), key)))
                    exchangeItems(k, p, p + 1);
            }
        }
        for (std::string& text : SwapTexts)
            text.clear();
    }
};

// The attribute that tells the fixtures' elements apart: any one that is not the key.
Attribute identityFor(Attribute key)
{
    return key == Attribute::Person ? Attribute::Number : Attribute::Person;
}

std::string identity(int original)
{
    return "id" + std::to_string(original);
}

// The input of a random comparison and both of its results, for a failure message.
QString walkReport(unsigned seed, const std::string& xml, const QByteArray& walked, const QByteArray& ordered)
{
    // The seed goes in first and the three texts in a single arg call, which fills their places in
    // one pass. A percent sign followed by a digit inside a text is thus not taken for a place
    // marker.
    return QStringLiteral("seed %1, input %2\nwalk:  %3\nfound: %4")
        .arg(seed)
        .arg(QString::fromStdString(xml), QString::fromUtf8(walked), QString::fromUtf8(ordered));
}

} // namespace

// Qt Test runs a slot ending in _data before its partner and then runs the partner once per row.
// The last eight slots hold the random comparisons, which differ in what is ordered, rooms or
// items, and in which walk gives the expected text.
class OrderingTest : public QObject
{
    Q_OBJECT

private slots:
    void windows1251Bytes_data();
    void windows1251Bytes();
    void windows1251BytesAgreeWithTheCodePageForEveryBmpCharacter();
    void keyGreater_data();
    void keyGreater();
    void orderRooms_data();
    void orderRooms();
    void orderItems_data();
    void orderItems();
    void documentsWithNothingToExchangeStayByteForByte_data();
    void documentsWithNothingToExchangeStayByteForByte();
    void roomsEndAsThePositionalWalkLeavesThem_data();
    void roomsEndAsThePositionalWalkLeavesThem();
    void itemsEndAsThePositionalWalkLeavesThem_data();
    void itemsEndAsThePositionalWalkLeavesThem();
    void roomsEndAsExchangesOfWholeElementsLeaveThem_data();
    void roomsEndAsExchangesOfWholeElementsLeaveThem();
    void itemsEndAsExchangesOfWholeElementsLeaveThem_data();
    void itemsEndAsExchangesOfWholeElementsLeaveThem();
};

void OrderingTest::windows1251Bytes_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ascii unchanged") << QByteArray("Room 12-b") << QByteArray("Room 12-b");
    QTest::newRow("cyrillic bounds") << QByteArray("АЯая") << QByteArray("\xC0\xDF\xE0\xFF");
    QTest::newRow("yo and numero") << QByteArray("Ёё№") << QByteArray("\xA8\xB8\xB9");
    QTest::newRow("euro, dashes, quotes") << QByteArray("€–—«»") << QByteArray("\x88\x96\x97\xAB\xBB");
    // One mark per character, not per byte: ł takes two bytes in UTF-8 and 中 three.
    QTest::newRow("no form: one mark each") << QByteArray("łx中") << QByteArray("?x?");
    // The literal is split so that the letter b is not read as another hex digit of the escape
    // before it.
    QTest::newRow("outside the BMP") << QByteArray("a\xF0\x9F\x98\x80"
                                                   "b")
                                     << QByteArray("a?b");
    QTest::newRow("invalid and truncated") << QByteArray("a\xFF\xC3") << QByteArray("a??");
    QTest::newRow("lone continuation") << QByteArray("\x80"
                                                     "Я")
                                       << QByteArray("?\xDF");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("??");
    // Malformed input is marked byte by byte. These three bytes would encode the surrogate D800,
    // which UTF-8 does not allow, so they give three marks where a valid character of three bytes
    // without a form gives one.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("???");
}

void OrderingTest::windows1251Bytes()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(vorsel::windows1251Bytes(utf8.toStdString())), expected);
}

void OrderingTest::windows1251BytesAgreeWithTheCodePageForEveryBmpCharacter()
{
    QString mismatches;
    // ASCII is left to the table above. Surrogates are skipped because they are not characters on
    // their own and have no well-formed UTF-8, which the reference needs.
    for (char32_t codePoint = 0x80; codePoint <= 0xFFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        const std::string utf8 = QString::fromUcs4(&codePoint, 1).toStdString();
        const std::string actual = vorsel::windows1251Bytes(utf8);
        // Stops collecting once the report reaches 200 characters. An entry takes 7, so at most 29
        // code points are named.
        if (actual != referenceBytes(utf8) && mismatches.size() < 200)
            mismatches += QString::asprintf("U+%04X ", unsigned(codePoint));
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));
}

void OrderingTest::keyGreater_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("greater");

    QTest::newRow("equal is not greater") << "abc"
                                          << "abc" << false;
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("prefix is smaller") << "ab"
                                       << "abc" << false;
    QTest::newRow("extension is greater") << "abc"
                                          << "ab" << true;
    // In hex 9 is byte 39 and 1 is byte 31, so the first byte decides.
    QTest::newRow("digits by byte, not by value") << "9"
                                                  << "10" << true;
    QTest::newRow("10 before 100") << "10"
                                   << "100" << false;
    QTest::newRow("space before digits") << " "
                                         << "0" << false;
    QTest::newRow("capital latin before small") << "a"
                                                << "B" << true;
    QTest::newRow("latin before cyrillic") << "z"
                                           << "а" << false;
    QTest::newRow("bytes compared unsigned") << "я"
                                             << "z" << true;
    QTest::newRow("capital cyrillic before small") << "а"
                                                   << "Я" << true;
    // Ё (A8) and ё (B8) lie outside the run of the other Russian letters, below А (C0).
    QTest::newRow("Ё before А") << "А"
                                << "Ё" << true;
    QTest::newRow("ё before Я") << "ё"
                                << "Я" << false;
    // 中 becomes a question mark, byte 3F, which lies just between > (3E) and @ (40); the two rows
    // pin it from both sides.
    QTest::newRow("no form compares as ?") << "中"
                                           << ">" << true;
    QTest::newRow("no form compares as ? (2)") << "中"
                                               << "@" << false;
}

void OrderingTest::keyGreater()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, greater);
    QCOMPARE(vorsel::keyGreater(a.toStdString(), b.toStdString()), greater);
}

void OrderingTest::orderRooms_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("expected"); // original positions, in their final order

    const int number = int(Attribute::Number);
    QTest::newRow("no rooms") << number << QStringList{} << QList<int>{};
    QTest::newRow("one room") << number << QStringList{"5"} << QList<int>{1};
    QTest::newRow("numbers as text") << number << QStringList{"9", "10", "100"} << QList<int>{2, 3, 1};
    // In hex the keys are C1, E0, C0, A8, 62, 42, so the smallest is the sixth and the largest the
    // second.
    QTest::newRow("names by code page") << int(Attribute::Name) << QStringList{"Б", "а", "А", "Ё", "b", "B"}
                                        << QList<int>{6, 5, 4, 3, 1, 2};
    QTest::newRow("equal keys keep their order")
        << int(Attribute::Description) << QStringList{"x", "a", "x", "a"} << QList<int>{2, 4, 1, 3};
    QTest::newRow("empty first") << int(Attribute::Person) << QStringList{"б", "", "a"} << QList<int>{2, 3, 1};
    QTest::newRow("reversed") << number << QStringList{"3", "2", "1"} << QList<int>{3, 2, 1};
    QTest::newRow("already ordered") << number << QStringList{"1", "2", "3"} << QList<int>{1, 2, 3};
}

void OrderingTest::orderRooms()
{
    QFETCH(int, key);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, expected);
    const Attribute keyAttribute = Attribute(key);
    const Attribute id = identityFor(keyAttribute);

    // Room i holds i % 3 items whose four values name their room, position and attribute.
    InventoryDatabase db;
    db.loadFromBuffer("<baza/>");
    for (int i = 1; i <= keys.size(); ++i) {
        Element room = db.appendRoom(i);
        db.setAttribute(room, keyAttribute, keys[i - 1].toStdString());
        db.setAttribute(room, id, identity(i));
        for (int k = 1; k <= i % 3; ++k) {
            Element item = db.appendItem(i, k);
            // Item 1 of room 2 gets id2.1 followed by the attribute's name as each value, so a
            // value that lands in another room, item or attribute is noticed.
            for (Attribute a : kAllAttributes)
                db.setAttribute(item, a, identity(i) + "." + std::to_string(k) + attributeName(a));
        }
    }

    vorsel::orderRooms(db, keyAttribute);

    QCOMPARE(db.roomCount(), int(keys.size()));
    QVERIFY(!db.findChild(db.root(), "room0"));
    for (int p = 1; p <= expected.size(); ++p) {
        const int original = expected[p - 1];
        Element room = db.findChild(db.root(), roomName(p));
        QVERIFY(room);
        QCOMPARE(InventoryDatabase::attribute(room, keyAttribute), keys[original - 1].toStdString());
        QCOMPARE(InventoryDatabase::attribute(room, id), identity(original));

        // The room's own items, in their former order, under object1... in document order as well.
        int k = 0;
        for (Element item : room.children()) {
            ++k;
            QCOMPARE(std::string(item.name()), itemName(k));
            for (Attribute a : kAllAttributes) {
                QCOMPARE(InventoryDatabase::attribute(item, a),
                         identity(original) + "." + std::to_string(k) + attributeName(a));
            }
        }
        // Catches lost and surplus items: rooms 1 to 4 started with 1, 2, 0 and 1.
        QCOMPARE(k, original % 3);
    }
}

void OrderingTest::orderItems_data()
{
    // The same keys and positions serve here, with items in place of rooms.
    orderRooms_data();
}

void OrderingTest::orderItems()
{
    QFETCH(int, key);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, expected);
    const Attribute keyAttribute = Attribute(key);
    const Attribute id = identityFor(keyAttribute);

    // The items of room 2 are ordered; room 1 around it holds items of its own that must not move.
    InventoryDatabase db;
    // Room 1 is out of order by number, z before a, so ordering the wrong room by that key would
    // show in the last check.
    db.loadFromBuffer(R"(<baza><room1><object1 number="z"/><object2 number="a"/></room1><room2/></baza>)");
    const std::string before = db.serialize();
    for (int i = 1; i <= keys.size(); ++i) {
        Element item = db.appendItem(2, i);
        db.setAttribute(item, keyAttribute, keys[i - 1].toStdString());
        db.setAttribute(item, id, identity(i));
    }

    vorsel::orderItems(db, 2, keyAttribute);

    QCOMPARE(db.itemCount(2), int(keys.size()));
    for (int p = 1; p <= expected.size(); ++p) {
        Element item = db.findChild(db.room(2), itemName(p));
        QVERIFY(item);
        QCOMPARE(InventoryDatabase::attribute(item, keyAttribute), keys[expected[p - 1] - 1].toStdString());
        QCOMPARE(InventoryDatabase::attribute(item, id), identity(expected[p - 1]));
    }
    if (keys.isEmpty())
        QCOMPARE(db.serialize(), before);
    QCOMPARE(InventoryDatabase::attribute(db.item(1, 1), Attribute::Number), std::string("z"));
}

// The documents hold things a rewrite could drop or tidy: unknown attributes, a nested element,
// object2 standing before object1. Where there is nothing to exchange they must come out
// unchanged.
void OrderingTest::documentsWithNothingToExchangeStayByteForByte_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("room"); // 0 orders the rooms, k the items of room k

    QTest::newRow("no rooms") << QByteArray("<baza/>") << 0;
    QTest::newRow("one odd room") << QByteArray(
        R"(<baza><room1 extra="e" name="z"><object1 number="b" foo="1"><note/></object1></room1></baza>)")
                                  << 0;
    QTest::newRow("rooms already ordered")
        << QByteArray(R"(<baza><room1 number="1" extra="e"><object1 person="p"/></room1>)"
                      R"(<room2 number="2"><object2 name="2"/><object1/></room2></baza>)")
        << 0;
    QTest::newRow("rooms with equal keys")
        << QByteArray(R"(<baza><room1 name="b" number="5"><object1 name="q" x="1"/></room1><room2 number="5"/></baza>)")
        << 0;
    QTest::newRow("one item") << QByteArray(R"(<baza><room1 number="9"><object1 x="y" number="1"/></room1></baza>)")
                              << 1;
    QTest::newRow("items already ordered")
        << QByteArray(R"(<baza><room1><object1 x="y" number="1"/><object2 name="n" number="1"/></room1></baza>)") << 1;
}

void OrderingTest::documentsWithNothingToExchangeStayByteForByte()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, room);

    // None of the elements being ordered has a person, so under that key they tie on an empty
    // value; reading it must not add the attribute.
    for (Attribute key : {Attribute::Number, Attribute::Person}) {
        InventoryDatabase db;
        db.loadFromBuffer(xml.toStdString());
        const QByteArray before = text(db);
        if (room == 0)
            vorsel::orderRooms(db, key);
        else
            vorsel::orderItems(db, room, key);
        QCOMPARE(text(db), before);
    }
}

static void addKeyRows()
{
    QTest::addColumn<int>("key");
    QTest::newRow("number") << int(Attribute::Number);
    QTest::newRow("name") << int(Attribute::Name);
    QTest::newRow("description") << int(Attribute::Description);
    QTest::newRow("person") << int(Attribute::Person);
}

// Small databases with many ties, and longer ones whose orderings have long cycles.
static const std::pair<int, int> kRandomShapes[] = {{12, 6}, {40, 2}};

void OrderingTest::roomsEndAsThePositionalWalkLeavesThem_data()
{
    addKeyRows();
}

void OrderingTest::roomsEndAsThePositionalWalkLeavesThem()
{
    QFETCH(int, key);
    for (const auto& [maxRooms, maxItems] : kRandomShapes) {
        // Each shape runs with 150 seeds, so a key is checked on 300 documents. Both databases
        // load the same text, and a failure prints seed and input so the case can be run again.
        for (unsigned seed = 1; seed <= 150; ++seed) {
            const std::string xml = randomDatabaseText(seed, maxRooms, maxItems, RandomContent::Plain);
            InventoryDatabase walked;
            walked.loadFromBuffer(xml);
            ReferenceWalk{walked, {}}.orderRooms(Attribute(key));
            InventoryDatabase ordered;
            ordered.loadFromBuffer(xml);
            vorsel::orderRooms(ordered, Attribute(key));
            QVERIFY2(text(ordered) == text(walked), qPrintable(walkReport(seed, xml, text(walked), text(ordered))));
        }
    }
}

void OrderingTest::itemsEndAsThePositionalWalkLeavesThem_data()
{
    addKeyRows();
}

void OrderingTest::itemsEndAsThePositionalWalkLeavesThem()
{
    QFETCH(int, key);
    // Here the long lists are the items, so the shapes are turned round: few rooms with up to 12
    // or 40 items.
    for (const auto& [maxRooms, maxItems] : {std::pair<int, int>{4, 12}, std::pair<int, int>{2, 40}}) {
        for (unsigned seed = 1; seed <= 150; ++seed) {
            const std::string xml = randomDatabaseText(seed, maxRooms, maxItems, RandomContent::Plain);
            InventoryDatabase walked;
            walked.loadFromBuffer(xml);
            InventoryDatabase ordered;
            ordered.loadFromBuffer(xml);
            // Every room is ordered before the one comparison, so a change that spills into a
            // neighbouring room shows as well.
            for (int k = 1; k <= walked.roomCount(); ++k) {
                ReferenceWalk{walked, {}}.orderItems(k, Attribute(key));
                vorsel::orderItems(ordered, k, Attribute(key));
            }
            QVERIFY2(text(ordered) == text(walked), qPrintable(walkReport(seed, xml, text(walked), text(ordered))));
        }
    }
}

// Elements that hold more than the four values, or fewer, or list them in another order, move whole: the same
// adjacent exchanges, made of whole elements, leave the same file.
void OrderingTest::roomsEndAsExchangesOfWholeElementsLeaveThem_data()
{
    addKeyRows();
}

void OrderingTest::roomsEndAsExchangesOfWholeElementsLeaveThem()
{
    QFETCH(int, key);
    for (const auto& [maxRooms, maxItems] : kRandomShapes) {
        for (unsigned seed = 1; seed <= 150; ++seed) {
            // Without RandomContent::Plain the elements may hold other content than the four
            // values, which ElementWalk can carry because it exchanges whole elements.
            const std::string xml = randomDatabaseText(seed, maxRooms, maxItems);
            ElementWalk walked(xml);
            ElementWalk::order(walked.root(), "room", attributeName(Attribute(key)), referenceGreater);
            InventoryDatabase ordered;
            ordered.loadFromBuffer(xml);
            vorsel::orderRooms(ordered, Attribute(key));
            QVERIFY2(text(ordered) == walked.text(), qPrintable(walkReport(seed, xml, walked.text(), text(ordered))));
        }
    }
}

void OrderingTest::itemsEndAsExchangesOfWholeElementsLeaveThem_data()
{
    addKeyRows();
}

void OrderingTest::itemsEndAsExchangesOfWholeElementsLeaveThem()
{
    QFETCH(int, key);
    for (const auto& [maxRooms, maxItems] : {std::pair<int, int>{4, 12}, std::pair<int, int>{2, 40}}) {
        for (unsigned seed = 1; seed <= 150; ++seed) {
            const std::string xml = randomDatabaseText(seed, maxRooms, maxItems);
            ElementWalk walked(xml);
            InventoryDatabase ordered;
            ordered.loadFromBuffer(xml);
            for (int k = 1; k <= ordered.roomCount(); ++k) {
                ElementWalk::order(ElementWalk::at(walked.root(), "room", k), "object", attributeName(Attribute(key)),
                                   referenceGreater);
                vorsel::orderItems(ordered, k, Attribute(key));
            }
            QVERIFY2(text(ordered) == walked.text(), qPrintable(walkReport(seed, xml, walked.text(), text(ordered))));
        }
    }
}

VORSEL_TEST_GUILESS_MAIN(OrderingTest)
#include "ordering_test.moc"
