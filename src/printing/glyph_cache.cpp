/*
 * Looks up each character's glyph and advance on first use and keeps them, then wraps, measures
 * and draws text by adding advances alone. The wrapper reports failure at the first unusable
 * character it reaches, and callers then need another layout. Its lines are offsets into the same
 * string, so width() and draw() must get the text that was wrapped.
 */
#include "printing/glyph_cache.h"

#include <QGlyphRun>
#include <QPainter>

namespace vorsel {

GlyphCache::GlyphCache(const QFont& font, QPaintDevice* device)
    : m_raw(QRawFont::fromFont(QFont(font, device)))
    , m_glyphs(0x10000)
{
}

const GlyphCache::Glyph& GlyphCache::glyph(char16_t c)
{
    Glyph& entry = m_glyphs[c];
    if (entry.advance < 0) {
        // Zero marks the character as looked up before the outcome is known, so a character that
        // fails stays unusable and is not looked up again.
        entry.advance = 0;
        const QChar ch(c);
        const QChar::Category category = ch.category();
        const QChar::Direction direction = ch.direction();
        // Left-to-right or neutral characters that stand alone: no bidirectional reordering, no combining.
        const bool plain = !ch.isSurrogate() && category != QChar::Mark_NonSpacing
            && category != QChar::Mark_SpacingCombining && category != QChar::Mark_Enclosing
            && category != QChar::Other_Control && category != QChar::Other_Format
            && (direction == QChar::DirL || direction == QChar::DirEN || direction == QChar::DirES
                || direction == QChar::DirET || direction == QChar::DirCS || direction == QChar::DirON
                || direction == QChar::DirWS);
        // Glyph index 0 is the font's missing-glyph box, so the test below counts it as a failure.
        quint32 index = 0;
        int count = 1;
        if (plain && m_raw.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1 && index != 0) {
            QPointF advance;
            if (m_raw.advancesForGlyphIndexes(&index, &advance, 1)) {
                entry.index = index;
                entry.advance = advance.x();
                entry.usable = true;
            }
        }
    }
    return entry;
}

bool GlyphCache::wrap(const QString& text, qreal width, int maxLines, std::vector<Line>& lines)
{
    lines.clear();
    const qsizetype size = text.size();
    // With advances of 1 and a width of 3, "ab cd" gives {0, 3} and {3, 2}, the blank staying with
    // the first line. Empty text gives one empty line.
    qsizetype lineStart = 0;
    qsizetype breakAt = -1; // where the line may end: just after its last blank
    qreal lineWidth = 0;
    const auto widthOf = [this, &text](qsizetype from, qsizetype to) {
        qreal total = 0;
        for (qsizetype i = from; i < to; ++i)
            total += glyph(text.at(i).unicode()).advance;
        return total;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QChar::LineSeparator) {
            lines.push_back({lineStart, i - lineStart});
            if (static_cast<int>(lines.size()) >= maxLines)
                return true;
            lineStart = i + 1;
            breakAt = -1;
            lineWidth = 0;
            continue;
        }
        const Glyph& g = glyph(c.unicode());
        if (!g.usable)
            return false;
        // Blanks may hang past the edge; anything else starts a new line.
        if (c != QLatin1Char(' ') && lineWidth + g.advance > width && i > lineStart) {
            // Without a blank to break after, the line ends before this character: "abcd" at width
            // 3 gives "abc" and "d". The test i > lineStart keeps at least one character on a
            // line, however narrow the width.
            const qsizetype end = breakAt > lineStart ? breakAt : i;
            lines.push_back({lineStart, end - lineStart});
            if (static_cast<int>(lines.size()) >= maxLines)
                return true;
            lineStart = end;
            // The characters between the break and i move to the new line, so their advances are
            // counted again.
            lineWidth = widthOf(lineStart, i);
            breakAt = -1;
        }
        lineWidth += g.advance;
        if (c == QLatin1Char(' '))
            breakAt = i + 1;
    }
    lines.push_back({lineStart, size - lineStart});
    return true;
}

qreal GlyphCache::width(const QString& text, const Line& line)
{
    // Trims the same blanks as draw(), so that centring matches what is drawn.
    qsizetype length = line.length;
    while (length > 0 && text.at(line.start + length - 1) == QLatin1Char(' '))
        --length;
    qreal total = 0;
    for (qsizetype i = 0; i < length; ++i)
        total += glyph(text.at(line.start + i).unicode()).advance;
    return total;
}

void GlyphCache::draw(QPainter& painter, const QString& text, const Line& line, const QPointF& origin)
{
    qsizetype length = line.length;
    while (length > 0 && text.at(line.start + length - 1) == QLatin1Char(' '))
        --length;
    if (length == 0)
        return;
    // The two buffers are members so that successive calls can reuse their storage.
    m_indexes.resize(length);
    m_positions.resize(length);
    qreal x = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const Glyph& g = glyph(text.at(line.start + i).unicode());
        m_indexes[i] = g.index;
        m_positions[i] = QPointF(x, 0);
        x += g.advance;
    }
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    painter.drawGlyphRun(origin, run);
}

} // namespace vorsel
