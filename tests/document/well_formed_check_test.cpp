// The quick well-formedness check in front of expat: it may call a text well-formed only when expat accepts it, and
// it has to say so for the plain databases this program writes, however the text is cut into pieces. Whatever it is
// unsure of still opens, or fails, exactly as expat decides.

#include "document/inventory_database.h"
#include "document/strict_parser.h"
#include "document/well_formed_check.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorsel;
using vorsel::detail::WellFormedStream;

namespace {

// Sizes 1 to 3 put cuts inside multi-byte characters and inside short marks such as "/>" and
// "-->". With size 2, the three bytes of a byte order mark arrive as two and one.
constexpr int kPieceSizes[] = {1, 2, 3, 7, 0}; // 0: the whole text at once

// Feeds the text to one new stream in consecutive pieces and returns what finish() says. The
// verdict is read only there, so a fault met early must still be remembered when the last piece
// has gone in.
bool streamed(const QByteArray& text, int piece)
{
    WellFormedStream stream;
    // Piece 0 makes the step the whole length. For an empty text the step becomes 1 and the loop
    // below does not run, so finish() judges a stream that was given nothing.
    const int step = piece > 0 ? piece : std::max<int>(1, int(text.size()));
    // The last piece is what remains: 10 bytes in pieces of 7 go in as 7 and then min(7, 3) = 3,
    // so nothing past the end is read.
    for (qsizetype offset = 0; offset < text.size(); offset += step)
        stream.add(text.constData() + offset, std::size_t(std::min<qsizetype>(step, text.size() - offset)));
    return stream.finish();
}

// Expat's verdict, as the loader would give it, or an empty text when it accepts.
QString expatRefusal(const QByteArray& text)
{
    // A refusal comes as a thrown DatabaseError, so getting past the call means acceptance. Any
    // other exception type passes through and fails the test. A refusal with an empty reason would
    // read as acceptance here.
    try {
        detail::checkWithExpat(text.constData(), std::size_t(text.size()), "test.xml");
    } catch (const DatabaseError& error) {
        return QString::fromStdString(error.reason());
    }
    return {};
}

// Builds depth start tags followed by as many end tags, so nested(2) is <a><a></a></a>. Each start
// tag is three bytes long, which puts the innermost point at offset depth * 3.
QByteArray nested(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Names run from n0 to n(count - 1), all different. The repeated one is appended last: for a count
// of 100 it is n50, the 101st attribute, with another value, so that only the name makes it a
// duplicate.
QByteArray manyAttributes(int count, bool repeatOne)
{
    QByteArray text = "<a";
    for (int i = 0; i < count; ++i)
        text += " n" + QByteArray::number(i) + "='v'";
    if (repeatOne)
        text += " n" + QByteArray::number(count / 2) + "='again'";
    return text + "/>";
}

// A failed check here returns from this helper only. The calling test runs on, though it is
// already marked as failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    // A short write counts as a failure as well. The file is closed when the function returns, so
    // the caller can open the path at once.
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Three pairs of slots cover the possible verdicts: accepted by both expat and the check, refused
// by both, and accepted by expat while the check declines. No case allows the check to accept what
// expat refuses. The remaining slots look at long runs, at tokens cut across many pieces, and at
// loading through InventoryDatabase. Qt Test runs each slot once for every row its _data partner
// adds.
class WellFormedCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void wellFormed_data();
    void wellFormed();
    void refusedByExpat_data();
    void refusedByExpat();
    void leftToExpat_data();
    void leftToExpat();
    void faultAtEveryPlaceOfALongRun_data();
    void faultAtEveryPlaceOfALongRun();
    void tokenLongerThanPieces();
    void unsureFilesOpenAsExpatSays_data();
    void unsureFilesOpenAsExpatSays();
};

void WellFormedCheckTest::wellFormed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty root") << QByteArray("<baza/>\r\n");
    QTest::newRow("database") << QByteArray(
        "<baza><room1 number=\"101\" name=\"Кабинет физики\" description=\"\" person=\"Иванов И. И.\">"
        "<object1 number=\"1\" name=\"Парта\" description=\"&lt;б/у&gt; &amp; &quot;старая&quot; &apos;\" "
        "person=\"\"/></room1></baza>");
    // The mark is three bytes long, so in pieces of one or two bytes it has to be recognised
    // across calls of add().
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<a/>");
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\"?><a/>");
    QTest::newRow("declaration in full") << QByteArray(
        "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<a/>");
    QTest::newRow("declaration spaced") << QByteArray(
        "\xEF\xBB\xBF<?xml\tversion = \"1.0\"\r\nencoding=\"UTF-8\"   standalone=\"no\"?><a/>");
    // <!----> is a complete empty comment and <?app?> an instruction without data. Both are legal,
    // also after the root.
    QTest::newRow("whitespace, comments, instructions outside")
        << QByteArray(" \r\n\t<!-- before --><?app data?>\n<a/><!----><?app?>\n ");
    // Only the exact target xml, in any mix of case, is reserved. A longer name that begins with
    // it is an ordinary target, inside the root as well as before it.
    QTest::newRow("instruction target starting with xml") << QByteArray("<?xml-stylesheet href='s'?><a><?xmlx?></a>");
    // In text only the unbroken ]]> is forbidden, so "]] >" and "]>" pass, as does a bracket right
    // before the section. In the section's closing run "]]]>" the first bracket is content and the
    // other two end it. A single hyphen in a comment is harmless.
    QTest::newRow("text, CDATA, comment in root")
        << QByteArray("<a>text &#65;&#x42;&#x10FFFF; ] ]] > ]>]<![CDATA[<b> ]] ]]]><!-- a - b --></a>");
    // Tab, line feed and carriage return are the only characters below U+0020 that may be
    // referenced. D7FF and E000 are the neighbours of the surrogate range, and FFFD is the last
    // value before the forbidden FFFE. Leading zeros do not count as overflow: 0000000065 is
    // simply 65.
    QTest::newRow("character references at the edges")
        << QByteArray("<a v='&#9;&#xA;&#13;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#0000000065;'/>");
    // Inside a value the other kind of quote and a bare > are plain characters, so a tag may not
    // be ended at the first >.
    QTest::newRow("quotes inside values") << QByteArray("<a x=\"it's\" y='say \"hi\"' z='a>b'/>");
    QTest::newRow("spaces around equals and before end") << QByteArray("<a x = 'v'\n\ty\r\n=\"w\" ></a >");
    QTest::newRow("names") << QByteArray("<_a.b-c9 A_='1' b.-='2'><Z/></_a.b-c9>");
    QTest::newRow("many attributes") << manyAttributes(100, false);
    // The value holds the first and last character of each encoded length and both sides of the
    // surrogate gap: U+0080, U+07FF, U+0800, U+D7FF, U+E000, U+FFFD, U+10000 and U+10FFFF.
    QTest::newRow("multi-byte characters")
        << QByteArray("<a v='\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBD \xF0\x90\x80\x80 "
                      "\xF4\x8F\xBF\xBF'>\xE2\x82\xAC\xF0\x9F\x98\x80</a>");
    // The limit is inclusive: exactly kMaxNestingDepth open elements are accepted, and one more is
    // refused in the next set of rows.
    QTest::newRow("deepest nesting") << nested(kMaxNestingDepth);
}

void WellFormedCheckTest::wellFormed()
{
    QFETCH(QByteArray, text);
    // Expat is asked first, so a row that is itself malformed fails here and is not blamed on the
    // check.
    QCOMPARE(expatRefusal(text), QString());
    for (const int piece : kPieceSizes)
        QVERIFY2(streamed(text, piece), qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    // The one-call form has to agree with the stream on the same text.
    QVERIFY(detail::isCertainlyWellFormed(text.constData(), std::size_t(text.size())));
}

void WellFormedCheckTest::refusedByExpat_data()
{
    QTest::addColumn<QByteArray>("text");
    // The bytes.
    QTest::newRow("overlong two bytes") << QByteArray("<a v='\xC0\xAF'/>");
    // This codes U+002F in three bytes, the next row in four. UTF-8 allows only the shortest form,
    // here one byte.
    QTest::newRow("overlong three bytes") << QByteArray("<a>\xE0\x80\xAF</a>");
    QTest::newRow("overlong four bytes") << QByteArray("<a>\xF0\x80\x80\xAF</a>");
    // ED A0 80 would be U+D800, the value right after the accepted ED 9F BF. The second byte alone
    // decides it.
    QTest::newRow("surrogate") << QByteArray("<a>\xED\xA0\x80</a>");
    // F4 90 80 80 would be U+110000, one past the accepted F4 8F BF BF.
    QTest::newRow("beyond U+10FFFF") << QByteArray("<a>\xF4\x90\x80\x80</a>");
    QTest::newRow("F5 lead") << QByteArray("<a>\xF5\x80\x80\x80</a>");
    QTest::newRow("lone continuation") << QByteArray("<a>\x80</a>");
    // D0 announces a two-byte character, but a blank follows in place of the continuation byte.
    QTest::newRow("missing continuation") << QByteArray("<a v='\xD0 '/>");
    QTest::newRow("cut sequence at the end") << QByteArray("<a/>\xD0");
    QTest::newRow("cut sequence in root at the end") << QByteArray("<a>\xE2\x82");
    QTest::newRow("U+FFFE") << QByteArray("<a>\xEF\xBF\xBE</a>");
    QTest::newRow("U+FFFF in a value") << QByteArray("<a v='\xEF\xBF\xBF'/>");
    QTest::newRow("control in text") << QByteArray("<a>\x01</a>");
    QTest::newRow("NUL in a value") << QByteArray("<a v='\0'/>", 9);
    // Controls other than tab, line feed and carriage return are illegal in comments, instructions
    // and CDATA too, so skipping ahead to the closing mark without looking at the bytes would miss
    // them.
    QTest::newRow("control in a comment") << QByteArray("<a><!-- \x0B --></a>");
    QTest::newRow("control in an instruction") << QByteArray("<a><?p \x0C?></a>");
    QTest::newRow("control in CDATA") << QByteArray("<a><![CDATA[\x1F]]></a>");
    // References.
    QTest::newRow("reference to NUL") << QByteArray("<a>&#0;</a>");
    QTest::newRow("reference to a control") << QByteArray("<a v='&#x1F;'/>");
    QTest::newRow("reference to a surrogate") << QByteArray("<a>&#xD800;</a>");
    QTest::newRow("reference to U+FFFE") << QByteArray("<a>&#65534;</a>");
    QTest::newRow("reference beyond U+10FFFF") << QByteArray("<a>&#x110000;</a>");
    // The number is larger than 64 bits can hold, so the value must be range-checked while the
    // digits are read, not after the last one.
    QTest::newRow("reference overflowing") << QByteArray("<a>&#99999999999999999999;</a>");
    // This fits in 64 bits, but its low 32 bits are 0x41, the letter A. A narrower accumulator
    // would wrap round to a legal character.
    QTest::newRow("hex reference overflowing") << QByteArray("<a>&#x100000000000041;</a>");
    QTest::newRow("reference without digits") << QByteArray("<a>&#;</a>");
    QTest::newRow("hex reference without digits") << QByteArray("<a>&#x;</a>");
    QTest::newRow("capital X") << QByteArray("<a>&#X41;</a>");
    QTest::newRow("reference without semicolon") << QByteArray("<a>&#65 </a>");
    // Without a document type only amp, lt, gt, quot and apos are defined. The names known from
    // HTML are not.
    QTest::newRow("undeclared entity") << QByteArray("<a>&nbsp;</a>");
    QTest::newRow("undeclared entity in a value") << QByteArray("<a v='&copy;'/>");
    QTest::newRow("bare ampersand") << QByteArray("<a>fish & chips</a>");
    QTest::newRow("entity without semicolon") << QByteArray("<a>&amp</a>");
    // Tags.
    QTest::newRow("less-than in a value") << QByteArray("<a v='<'/>");
    QTest::newRow("unquoted value") << QByteArray("<a v=1/>");
    // The double quote does not close a value opened with a single one, so the value runs on to
    // the end of the text.
    QTest::newRow("quotes not matched") << QByteArray("<a v='1\"/>");
    QTest::newRow("no space between attributes") << QByteArray("<a x='1'y='2'/>");
    // The equal names are the first and the third, so comparing neighbours only would not find
    // them.
    QTest::newRow("duplicate attribute") << QByteArray("<a x='1' y='2' x='3'/>");
    QTest::newRow("duplicate among many attributes") << manyAttributes(100, true);
    QTest::newRow("attribute without value") << QByteArray("<a x/>");
    QTest::newRow("slash not closing") << QByteArray("<a / >");
    QTest::newRow("name starting with a digit") << QByteArray("<1a/>");
    QTest::newRow("end tag not matching") << QByteArray("<a><b></a></b>");
    QTest::newRow("end tag of another case") << QByteArray("<a></A>");
    // The end tag's name begins with the open element's name. Lengths must match too, not just the
    // first bytes.
    QTest::newRow("end tag with a longer name") << QByteArray("<a></ab>");
    QTest::newRow("end tag with an attribute") << QByteArray("<a></a x='1'>");
    QTest::newRow("space before the end tag's name") << QByteArray("<a></ a>");
    QTest::newRow("end tag without start") << QByteArray("</a>");
    QTest::newRow("end tag after the root") << QByteArray("<a></a></a>");
    // The document.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only whitespace") << QByteArray(" \n");
    QTest::newRow("only a comment") << QByteArray("<!-- -->");
    QTest::newRow("two roots") << QByteArray("<a/><b/>");
    QTest::newRow("text before the root") << QByteArray("x<a/>");
    QTest::newRow("text after the root") << QByteArray("<a/>x");
    // &#32; stands for a blank, yet references are allowed only inside the root, while a literal
    // blank may follow it.
    QTest::newRow("reference after the root") << QByteArray("<a/>&#32;");
    QTest::newRow("CDATA before the root") << QByteArray("<![CDATA[x]]><a/>");
    QTest::newRow("CDATA after the root") << QByteArray("<a/><![CDATA[ ]]>");
    QTest::newRow("open element at the end") << QByteArray("<a><b></b>");
    QTest::newRow("end inside a tag") << QByteArray("<a/><b");
    QTest::newRow("end inside a value") << QByteArray("<a v='1");
    // The root is already closed here, so the unfinished comment is the only fault, and finish()
    // has to notice it.
    QTest::newRow("end inside a comment") << QByteArray("<a/><!-- x -");
    QTest::newRow("end inside an instruction") << QByteArray("<a/><?p x?");
    QTest::newRow("end inside CDATA") << QByteArray("<a><![CDATA[x]]");
    QTest::newRow("end inside a reference") << QByteArray("<a>&am");
    QTest::newRow("too deep") << nested(kMaxNestingDepth + 1);
    // The insertion point is just after the innermost <a>. An element that closes itself still
    // counts as one level while it is open, so <b/> there is one level too many.
    QTest::newRow("too deep by an empty element")
        << nested(kMaxNestingDepth).insert(kMaxNestingDepth * 3, QByteArray("<b/>"));
    // Text, comments, CDATA, instructions.
    QTest::newRow("]]> in text") << QByteArray("<a>x]]>y</a>");
    // The last two brackets and the > make ]]>, so any run of two or more brackets before > is a
    // fault, not just exactly two.
    QTest::newRow("]]> after more brackets") << QByteArray("<a>]]]></a>");
    QTest::newRow("double hyphen in a comment") << QByteArray("<a><!-- a -- b --></a>");
    // The first two hyphens of ---> already form the forbidden pair, since another hyphen follows
    // them and not >.
    QTest::newRow("comment ending in --->") << QByteArray("<a><!-- a ---></a>");
    // The two hyphens that open a comment cannot also close it, so this one never ends.
    QTest::newRow("comment <!-->") << QByteArray("<a><!--></a>");
    QTest::newRow("instruction without target") << QByteArray("<a><? x?></a>");
    QTest::newRow("instruction target not a name") << QByteArray("<a><?1p?></a>");
    QTest::newRow("instruction without space after target") << QByteArray("<a><?p\"x\"?></a>");
    // The declaration is allowed only at the very start. Anywhere else xml is a reserved target,
    // and the two rows below show the same for other spellings of its case.
    QTest::newRow("instruction named xml inside") << QByteArray("<a><?xml version='1.0'?></a>");
    QTest::newRow("instruction named XML") << QByteArray("<?XML version='1.0'?><a/>");
    QTest::newRow("instruction named xMl after the root") << QByteArray("<a/><?xMl?>");
    // The declaration.
    QTest::newRow("declaration after whitespace") << QByteArray(" <?xml version='1.0'?><a/>");
    QTest::newRow("declaration after a comment") << QByteArray("<!-- --><?xml version='1.0'?><a/>");
    QTest::newRow("declaration without version") << QByteArray("<?xml encoding='UTF-8'?><a/>");
    // The order is fixed as version, encoding, standalone, with the last two optional.
    QTest::newRow("declaration of another order")
        << QByteArray("<?xml version='1.0' standalone='yes' encoding='UTF-8'?><a/>");
    QTest::newRow("declaration with quotes not matched") << QByteArray("<?xml version='1.0\"?><a/>");
    QTest::newRow("declaration with an unknown name") << QByteArray("<?xml version='1.0' foo='bar'?><a/>");
    QTest::newRow("declaration without space") << QByteArray("<?xml version='1.0'encoding='UTF-8'?><a/>");
    QTest::newRow("declaration standalone maybe") << QByteArray("<?xml version='1.0' standalone='maybe'?><a/>");
    QTest::newRow("declaration unclosed") << QByteArray("<?xml version='1.0'><a/>");
    // Byte order marks.
    QTest::newRow("byte order mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<a/>");
    // The mark counts as one only at offset 0. Later it is an ordinary character, which outside
    // the root is stray text.
    QTest::newRow("byte order mark after whitespace") << QByteArray(" \xEF\xBB\xBF<a/>");
    QTest::newRow("byte order mark cut") << QByteArray("\xEF\xBB<a/>");
}

void WellFormedCheckTest::refusedByExpat()
{
    QFETCH(QByteArray, text);
    // Guards the row itself: if expat took the text, a refusal by the check would prove nothing.
    QVERIFY2(!expatRefusal(text).isEmpty(), "expat accepts the text, so the case shows nothing");
    for (const int piece : kPieceSizes)
        QVERIFY2(!streamed(text, piece), qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    QVERIFY(!detail::isCertainlyWellFormed(text.constData(), std::size_t(text.size())));
}

void WellFormedCheckTest::leftToExpat_data()
{
    // Texts that expat accepts, but that are unusual enough for it to judge.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("document type declaration") << QByteArray("<!DOCTYPE a><a/>");
    QTest::newRow("declared entity") << QByteArray("<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>");
    QTest::newRow("Cyrillic element name") << QByteArray("<база/>");
    QTest::newRow("Cyrillic attribute name") << QByteArray("<a имя='1'/>");
    // Expat accepts this one. The check declines the colon in a name although the prefix is
    // declared.
    QTest::newRow("colon in a name") << QByteArray("<a xmlns:x='u' x:y='1'/>");
    QTest::newRow("other encoding declared") << QByteArray("<?xml version='1.0' encoding='windows-1251'?><a/>");
    QTest::newRow("other version") << QByteArray("<?xml version='1.1'?><a/>");
    // The name starts with a plain letter, so the check cannot decide by the first character and
    // has to look at every byte of the name.
    QTest::newRow("name with a non-ASCII character after the start") << QByteArray("<aé/>");
}

void WellFormedCheckTest::leftToExpat()
{
    QFETCH(QByteArray, text);
    QCOMPARE(expatRefusal(text), QString());
    // False here means "not sure". The stream gives the same answer for a broken text, and only
    // expat tells the two apart.
    for (const int piece : kPieceSizes)
        QVERIFY2(!streamed(text, piece), qPrintable(QStringLiteral("pieces of %1").arg(piece)));
}

void WellFormedCheckTest::faultAtEveryPlaceOfALongRun_data()
{
    // Long runs of ASCII and two-byte characters are taken many bytes at a time; what breaks such a run has to be
    // seen wherever it stands in it, and a right character of another length has to be taken there too.
    QTest::addColumn<QByteArray>("inserted");
    // One verdict serves both parsers: expat has to agree with it before the check is tried.
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("nothing") << QByteArray() << true;
    QTest::newRow("three-byte character") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("reference") << QByteArray("&#x416;") << true;
    QTest::newRow("tab and line end") << QByteArray("\t\r\n") << true;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    // What follows the insertion is never a continuation byte, because the test inserts only where
    // a character begins or at the end of the run. The lone lead therefore stays incomplete at
    // every place.
    QTest::newRow("lead without continuation") << QByteArray("\xD0") << false;
    QTest::newRow("overlong") << QByteArray("\xC1\xBF") << false;
    QTest::newRow("lead of three bytes only") << QByteArray("\xE2\x82") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xB0\x80") << false;
    QTest::newRow("U+FFFF") << QByteArray("\xEF\xBF\xBF") << false;
    QTest::newRow("control") << QByteArray("\x1B") << false;
    // In a value this is forbidden outright. In text it opens a tag that cannot be completed,
    // because the run has no > and the next markup starts with another <.
    QTest::newRow("less-than") << QByteArray("<") << false;
}

void WellFormedCheckTest::faultAtEveryPlaceOfALongRun()
{
    QFETCH(QByteArray, inserted);
    QFETCH(bool, wellFormed);
    // Every character here takes one or two bytes (× is C3 97), so the uninterrupted run mixes
    // just the two lengths, and an inserted longer character interrupts it.
    const QByteArray run = "Шкаф для одежды, ДВП 189×108 см; Воробьёва П. А. Стол";
    // The place equal to the size is included: it puts the bytes right before the closing quote or
    // the next tag.
    for (qsizetype place = 0; place <= run.size(); ++place) {
        // Only between characters: the inserted bytes are to be the fault, not a cut two-byte character.
        if (place < run.size() && (static_cast<unsigned char>(run[place]) & 0xC0) == 0x80)
            continue;
        QByteArray value = run;
        value.insert(place, inserted);
        // The value stands once in double and once in single quotes, so the same bytes are met at
        // two different offsets and with both closing marks.
        const QByteArray inValue = "<baza><room1 name=\"" + value + "\" person='" + value + "'/></baza>";
        const QByteArray inText = "<baza>" + value + "<room1/>" + value + "</baza>";
        for (const QByteArray& text : {inValue, inText}) {
            QCOMPARE(expatRefusal(text).isEmpty(), wellFormed);
            for (const int piece : kPieceSizes) {
                QVERIFY2(streamed(text, piece) == wellFormed,
                         qPrintable(QStringLiteral("at %1, pieces of %2").arg(place).arg(piece)));
            }
        }
    }
}

void WellFormedCheckTest::tokenLongerThanPieces()
{
    // A value of a few MiB of Cyrillic text, read in pieces far shorter than it, carried from piece to piece.
    QByteArray value;
    // One addition is 46 bytes. As 4096 = 89 * 46 + 2, each cut between pieces of that size lies
    // two bytes further along the repeated phrase than the one before, and so falls on different
    // characters and inside the references too.
    while (value.size() < 3 * 1024 * 1024)
        value += "Стол письменный &amp; стул; ";
    const QByteArray text = "<baza><room1 name='" + value + "'/><room2 name='" + value + "x'/></baza>";
    // Even the largest piece, 1 MiB, is shorter than one value, so no value arrives whole. The two
    // names differ by the final x.
    for (const int piece : {4096, 65536, 1 << 20})
        QVERIFY2(streamed(text, piece), qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    // The same text with a fault near its end is not taken.
    QByteArray broken = text;
    // The text ends in x'/></baza>, which is 11 bytes, so 20 back lies 9 bytes before the x, in
    // the last word of the second value. By then megabytes have been taken without fault.
    broken.insert(broken.size() - 20, '<');
    for (const int piece : {4096, 1 << 20})
        QVERIFY(!streamed(broken, piece));
}

void WellFormedCheckTest::unsureFilesOpenAsExpatSays_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rooms"); // -1: refused
    QTest::addColumn<QString>("reason");
    QTest::addColumn<long>("line");
    // The line is compared only for refused texts, so accepted rows carry 0.
    QTest::newRow("Cyrillic root name") << QByteArray("<база>\n<room1 name='Кабинет'/></база>") << 1 << QString() << 0L;
    QTest::newRow("declared entity") << QByteArray("<!DOCTYPE baza [<!ENTITY e 'Кабинет'>]>\n<baza>\n"
                                                   "<room1 name='&e;'/></baza>")
                                     << 1 << QString() << 0L;
    QTest::newRow("duplicate attribute") << QByteArray("<baza>\n<room1 name='1'/>\n<room2 name='1' name='2'/></baza>")
                                         << -1 << QStringLiteral("duplicate attribute") << 3L;
    QTest::newRow("undeclared entity") << QByteArray("<baza>\n\n\n<room1 name='&nbsp;'/></baza>") << -1
                                       << QStringLiteral("undefined entity") << 4L;
}

void WellFormedCheckTest::unsureFilesOpenAsExpatSays()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rooms);
    QFETCH(QString, reason);
    QFETCH(long, line);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("db.xml"));
    writeBytes(path, text);

    // From the file, with the check on the second thread, and from a buffer.
    for (const bool fromFile : {true, false}) {
        // A new database for each pass, so rooms loaded from the file cannot hide a failure to
        // load from the buffer.
        InventoryDatabase database;
        try {
            if (fromFile)
                database.load(QFile::encodeName(path).toStdString());
            else
                database.loadFromBuffer(text.toStdString(), "db.xml");
        } catch (const DatabaseError& error) {
            QVERIFY2(rooms < 0, error.what());
            // The reason need only contain the expected words, while the line must match exactly.
            QVERIFY2(QString::fromStdString(error.reason()).contains(reason), error.what());
            QCOMPARE(error.line(), line);
            continue;
        }
        // Reached only when loading threw nothing, so a row that expects a refusal fails here.
        QVERIFY2(rooms >= 0, "a file that is not well-formed opened");
        QCOMPARE(database.roomCount(), rooms);
        // Rooms are numbered from 1. For the entity row this also shows that &e; was replaced by
        // its text.
        QCOMPARE(QString::fromStdString(InventoryDatabase::attribute(database.room(1), Attribute::Name)),
                 QStringLiteral("Кабинет"));
    }
}

VORSEL_TEST_GUILESS_MAIN(WellFormedCheckTest)
#include "well_formed_check_test.moc"
