#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>

#include <vector>

class QPaintDevice;
class QPainter;

namespace vorsel {

// Sets single lines of plain text in one font on one device without shaping them: each character's glyph and
// advance are looked up once and kept. A sheet of 100,000 rows holds half a million cells, and shaping each of them
// to measure it and again to draw it costs more than all the rest of the document. Text the cache cannot set alone
// (a character outside the font or the basic plane, or one that combines with its neighbour) is left to the caller.
class GlyphCache
{
public:
    GlyphCache(const QFont& font, QPaintDevice* device);

    struct Line
    {
        qsizetype start;
        qsizetype length;
    };

    // Breaks `text` into lines no wider than `width`, at most `maxLines` of them: after blanks where it can, anywhere
    // within a word longer than a line, and at every line separator. False when the cache cannot set the text.
    bool wrap(const QString& text, qreal width, int maxLines, std::vector<Line>& lines);
    // Draws a part of `text` on one line, with its baseline's left end at `origin`.
    void draw(QPainter& painter, const QString& text, const Line& line, const QPointF& origin);
    // How wide draw() sets the line: blanks at its end take no room.
    qreal width(const QString& text, const Line& line);

private:
    struct Glyph
    {
        quint32 index = 0;
        qreal advance = -1; // negative: not looked up yet
        bool usable = false;
    };
    const Glyph& glyph(char16_t c);

    QRawFont m_raw;
    std::vector<Glyph> m_glyphs;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

} // namespace vorsel
