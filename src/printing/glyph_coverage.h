#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <vector>

class QPaintDevice;

namespace vorsel {

// Knows which characters a font can print, itself or through the fonts Qt falls back to, and puts a visible
// replacement mark (U+FFFD, which DejaVu Sans has) where none of the installed fonts has a glyph: a printed sheet
// must not show an empty box that reads as nothing, nor drop the character silently. Characters beyond the basic
// plane (emoji among them) print as the mark too: the PDF could show them but not keep them as text.
class GlyphCoverage
{
public:
    GlyphCoverage(const QFont& font, QPaintDevice* device);

    // `text` with every character that no installed font can show, and every one beyond the basic plane (a whole
    // emoji sequence counting as one), replaced by U+FFFD. Text the font covers comes back unchanged, at the cost of one look at each character.
    QString printable(const QString& text);

private:
    bool covers(char32_t codePoint);
    bool coversBmp(char16_t c);

    QFont m_font;
    QPaintDevice* m_device;
    QRawFont m_raw;
    std::vector<signed char> m_bmp; // per character of the basic plane: 1 covered, 0 not, -1 not known yet
    QHash<char32_t, bool> m_beyond; // characters beyond the font, or beyond the basic plane
};

} // namespace vorsel
