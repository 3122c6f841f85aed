#include "printing/glyph_coverage.h"

#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace vorsel {

namespace {

const QChar kReplacement(0xFFFD);

// Characters that only steer their neighbours (joiners, variation selectors, tags) and have no glyph of their own.
bool isIgnorable(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace

GlyphCoverage::GlyphCoverage(const QFont& font, QPaintDevice* device)
    : m_font(font)
    , m_device(device)
    , m_raw(QRawFont::fromFont(QFont(font, device)))
    , m_bmp(0x10000, -1)
{
}

bool GlyphCoverage::coversBmp(char16_t c)
{
    signed char& known = m_bmp[c];
    if (known < 0)
        known = QChar::isSurrogate(c) ? 0 : covers(c) ? 1 : 0;
    return known == 1;
}

bool GlyphCoverage::covers(char32_t codePoint)
{
    if (m_raw.supportsCharacter(codePoint) || isIgnorable(codePoint))
        return true;
    const auto known = m_beyond.constFind(codePoint);
    if (known != m_beyond.constEnd())
        return *known;
    // Qt falls back to other installed fonts for what this one lacks; a glyph index 0 is the empty box it prints
    // when no font has the character.
    QTextLayout layout(QString::fromUcs4(&codePoint, 1), m_font, m_device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool found = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            if (index == 0)
                return m_beyond[codePoint] = false;
            found = true;
        }
    }
    return m_beyond[codePoint] = found;
}

QString GlyphCoverage::printable(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && coversBmp(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;

    QString result = text.left(first);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    clusters.setPosition(first);
    // The boundary at `first` may lie inside a cluster begun before it (a base the font has, with a mark it lacks).
    if (!clusters.isAtBoundary()) {
        const qsizetype start = clusters.toPreviousBoundary();
        result.truncate(start);
        first = start;
        clusters.setPosition(start);
    }
    qsizetype start = first;
    while (start < text.size()) {
        const qsizetype end = clusters.toNextBoundary();
        const qsizetype stop = end < 0 ? text.size() : end;
        bool shown = true;
        for (qsizetype i = start; i < stop && shown; ++i) {
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < stop && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                // A character beyond the basic plane (an emoji, say) would show, but the PDF keeps no text behind
                // its glyph that a reader could copy or find: pdftotext gives U+FFFD for it. It prints as that mark,
                // so that the sheet reads back as it looks.
                ++i;
                shown = false;
            } else {
                shown = coversBmp(static_cast<char16_t>(c));
            }
        }
        if (shown)
            result += QStringView(text).mid(start, stop - start);
        else
            result += kReplacement;
        start = stop;
    }
    return result;
}

} // namespace vorsel
