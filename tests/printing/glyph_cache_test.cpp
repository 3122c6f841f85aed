/*
 * Checks how GlyphCache breaks a text into lines of a given width, and which texts it declines. A
 * wrapped line is a start and a length within the text, so the first test walks the lines and
 * rebuilds the text from them. The second test expects wrap to return false for texts of several
 * kinds, then true for plain text on the same cache.
 */
#include "printing/glyph_cache.h"
#include "support/test_main.h"

#include <QFont>
#include <QImage>
#include <QTest>

using namespace vorsel;

class GlyphCacheTest : public QObject
{
    Q_OBJECT
private slots:
    void linesKeepEveryCharacterAndFitTheWidth_data();
    void linesKeepEveryCharacterAndFitTheWidth();
    void textTheFontCannotSetIsLeftToQt_data();
    void textTheFontCannotSetIsLeftToQt();

private:
    // Stands in for a printer as the device the font is measured on; nothing is painted, so its
    // small size does not limit the line widths.
    QImage m_device{10, 10, QImage::Format_RGB32};
    QFont m_font{QStringLiteral("DejaVu Sans"), 10};
};

void GlyphCacheTest::linesKeepEveryCharacterAndFitTheWidth_data()
{
    const QString ls(QChar::LineSeparator);
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthInW"); // the width as so many letters "W"
    // The exact number of lines, or -1 where it depends on the font and just has to be more than
    // one.
    QTest::addColumn<int>("lines");
    QTest::newRow("fits") << QStringLiteral("short") << 20 << 1;
    QTest::newRow("empty") << QString() << 5 << 1;
    QTest::newRow("words") << QString::fromUtf8("стол дубовый письменный с тумбой") << 8 << -1;
    QTest::newRow("one long word") << QString(60, QLatin1Char('x')) << 5 << -1;
    QTest::newRow("separators") << QStringLiteral("a") + ls + ls + QStringLiteral("b") << 20 << 3;
    QTest::newRow("many blanks") << QStringLiteral("a          b          c") << 3 << -1;
}

void GlyphCacheTest::linesKeepEveryCharacterAndFitTheWidth()
{
    QFETCH(QString, text);
    QFETCH(int, widthInW);
    QFETCH(int, lines);
    GlyphCache cache(m_font, &m_device);
    std::vector<GlyphCache::Line> wrapped;
    std::vector<GlyphCache::Line> widthProbe;
    // The loop below ignores what wrap returns, so a font that cannot set a W has to stop the test
    // here.
    QVERIFY(cache.wrap(QStringLiteral("W"), 1000, 10, widthProbe));
    // The width of one W, found as the narrowest width that still keeps "WW" on one line.
    qreal w = 1;
    // The comma runs wrap first and then tests its line count. If "WW" needed 19.3, w would stop
    // at 9.75: 19.0 is too narrow, 19.5 is enough.
    while (cache.wrap(QStringLiteral("WW"), 2 * w, 10, widthProbe), widthProbe.size() > 1)
        w += 0.25;
    const qreal width = widthInW * w;
    QVERIFY(cache.wrap(text, width, 1000, wrapped));
    if (lines >= 0)
        QCOMPARE(int(wrapped.size()), lines);
    else
        QVERIFY(wrapped.size() > 1);
    // The lines follow one another and keep every character but the separators they end at.
    QString joined;
    qsizetype next = 0;
    for (const GlyphCache::Line& line : wrapped) {
        // A gap between lines may be one separator and no more. For "a", two separators and "b"
        // the lines start at 0, 2 and 3 with lengths 1, 0 and 1, and each gap is a single
        // character.
        if (line.start != next) {
            QCOMPARE(text.at(next), QChar(QChar::LineSeparator));
            ++next;
        }
        QCOMPARE(line.start, next);
        next += line.length;
        const QString part = text.mid(line.start, line.length);
        joined += part;
        // No line is wider than the width, blanks at its end aside.
        std::vector<GlyphCache::Line> alone;
        // A part that is all blanks becomes empty here, and an empty text still makes one line.
        QVERIFY(cache.wrap(part.trimmed(), width, 1000, alone));
        QCOMPARE(int(alone.size()), 1);
    }
    QCOMPARE(next, text.size());
    QCOMPARE(joined, QString(text).remove(QChar::LineSeparator));

    // A limit keeps only the first lines.
    std::vector<GlyphCache::Line> limited;
    QVERIFY(cache.wrap(text, width, 1, limited));
    QCOMPARE(int(limited.size()), 1);
}

void GlyphCacheTest::textTheFontCannotSetIsLeftToQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("right to left") << QString::fromUtf8("שלום");
    QTest::newRow("combining accent") << QString::fromUtf8("е\u0301");
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("\U0001F600");
    QTest::newRow("control") << QStringLiteral("a\x01");
}

void GlyphCacheTest::textTheFontCannotSetIsLeftToQt()
{
    QFETCH(QString, text);
    GlyphCache cache(m_font, &m_device);
    std::vector<GlyphCache::Line> lines;
    QVERIFY(!cache.wrap(text, 1000, 10, lines));
    // A refusal concerns that one text: the same cache still has to set Cyrillic, dashes, quotes
    // and signs afterwards.
    QVERIFY(cache.wrap(QString::fromUtf8("Стол №5 — «дуб», 100×50 см"), 1000, 10, lines));
}

VORSEL_TEST_MAIN(GlyphCacheTest)
#include "glyph_cache_test.moc"
