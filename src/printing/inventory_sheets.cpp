#include "printing/inventory_sheets.h"

#include "printing/glyph_cache.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <array>

namespace vorsel {

namespace {

// Shares of the table's width: №, inventory number, name, description, responsible person.
constexpr std::array<qreal, 5> kColumnShares = {0.07, 0.17, 0.26, 0.30, 0.20};

const QString kFontFamily = QStringLiteral("DejaVu Sans");

QFont sheetFont(qreal points, bool bold = false)
{
    QFont font(kFontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Cyrillic must come from DejaVu itself, not from a font the system would substitute.
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

// A value as one paragraph of lines: its line breaks as line separators, tabs as blanks.
QString printable(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

QString attributeText(Element element, Attribute attribute)
{
    return printable(QString::fromUtf8(element ? element.attribute(attributeName(attribute)).value() : ""));
}

} // namespace

// A font on the sheets' device, with its metrics and glyphs at hand.
struct InventorySheets::Face
{
    Face(const QFont& font, QPaintDevice* device)
        : font(font)
        , metrics(font, device)
        , glyphs(font, device)
    {
    }
    QFont font;
    QFontMetricsF metrics;
    GlyphCache glyphs;
};

struct InventorySheets::Geometry
{
    explicit Geometry(QPaintDevice* device)
        : heading(sheetFont(13, true), device)
        , text(sheetFont(10), device)
        , table(sheetFont(9), device)
        , tableHead(sheetFont(9, true), device)
        , margin(sheetFont(8), device)
    {
    }
    Face heading;
    Face text;
    Face table;
    Face tableHead;
    Face margin;
    qreal mm = 1;
    qreal width = 0;
    qreal bodyTop = 0;
    qreal bodyBottom = 0;
    qreal footerTop = 0;
    qreal pad = 0;
    std::array<qreal, 6> columnX{};
    int cellMaxLines = 1;
    int paragraphMaxLines = 1;
    qreal headHeight = 0;
};

InventorySheets::InventorySheets(const InventoryDatabase& database, SheetWords words, SheetHeader header)
    : m_database(database)
    , m_words(std::move(words))
    , m_header(std::move(header))
{
}

InventorySheets::~InventorySheets() = default;

namespace {

void layOutLines(QTextLayout& layout, qreal width, int maxLines, qreal lineSpacing)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * lineSpacing));
        ++lines;
    }
    layout.endLayout();
}

} // namespace

// Text the glyph cache can set is set by it; the rest (characters DejaVu lacks, right-to-left or combining ones) by
// Qt's own layout, which shapes and falls back to other fonts.
qreal InventorySheets::textHeight(const QString& text, Face& face, qreal width, int maxLines) const
{
    if (face.glyphs.wrap(text, width, maxLines, m_lines))
        return std::max<qreal>(1, m_lines.size()) * face.metrics.lineSpacing();
    QTextLayout layout(text, face.font, m_device);
    layOutLines(layout, width, maxLines, face.metrics.lineSpacing());
    return std::max(layout.lineCount(), 1) * face.metrics.lineSpacing();
}

void InventorySheets::drawText(QPainter& painter, const QString& text, Face& face, qreal x, qreal y, qreal width,
                               int maxLines) const
{
    if (face.glyphs.wrap(text, width, maxLines, m_lines)) {
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            face.glyphs.draw(painter, text, m_lines[i],
                             QPointF(x, y + i * face.metrics.lineSpacing() + face.metrics.ascent()));
        return;
    }
    QTextLayout layout(text, face.font, m_device);
    layOutLines(layout, width, maxLines, face.metrics.lineSpacing());
    layout.draw(&painter, QPointF(x, y));
}

QString InventorySheets::headingText(const Room& room) const
{
    return m_words.roomHeading.arg(attributeText(room.element, Attribute::Number),
                                   attributeText(room.element, Attribute::Name));
}

QString InventorySheets::cellText(const Room& room, int row, int column) const
{
    if (column == 0)
        return QString::number(row + 1);
    return attributeText(room.items[row], kAllAttributes[column - 1]);
}

bool InventorySheets::print(QPagedPaintDevice* device, const SheetProgress& progress)
{
    m_device = device;
    m_geometry = std::make_unique<Geometry>(device);
    Geometry& g = *m_geometry;
    g.mm = device->logicalDpiX() / 25.4;
    g.width = device->width();
    const qreal marginLine = g.margin.metrics.lineSpacing();
    g.bodyTop = marginLine + 4 * g.mm;
    g.footerTop = device->height() - marginLine;
    g.bodyBottom = g.footerTop - 4 * g.mm;
    g.pad = 1.2 * g.mm;
    qreal x = 0;
    for (std::size_t c = 0; c < kColumnShares.size(); ++c) {
        g.columnX[c] = x;
        x += kColumnShares[c] * g.width;
    }
    g.columnX[5] = g.width;
    const qreal bodyHeight = g.bodyBottom - g.bodyTop;
    // No row or paragraph may outgrow a page: a cell shows as many lines as a third of the page holds.
    g.cellMaxLines = std::max(1, int(bodyHeight / 3 / g.table.metrics.lineSpacing()));
    g.paragraphMaxLines = std::max(1, int(bodyHeight / 8 / g.text.metrics.lineSpacing()));
    qreal head = 0;
    for (int c = 0; c < 5; ++c)
        head = std::max(
            head,
            textHeight(m_words.columns[c], g.tableHead, g.columnX[c + 1] - g.columnX[c] - 2 * g.pad, g.cellMaxLines));
    g.headHeight = head + 2 * g.pad;

    m_rooms.clear();
    for (Element room : m_database.existingPositionalChildren(m_database.root(), "room"))
        m_rooms.push_back({room, m_database.existingPositionalChildren(room, "object"), {}, 0, 0});
    const int total = 2 * static_cast<int>(m_rooms.size());

    if (!layOut(progress, total))
        return false;

    QPainter painter;
    if (!painter.begin(device))
        return false;
    int reported = static_cast<int>(m_rooms.size());
    for (int index = 0; index < pageCount(); ++index) {
        if (index > 0)
            device->newPage();
        paintPage(painter, index);
        const Page& page = m_pages[index];
        const int room = page.blocks.empty() ? -1 : page.blocks.back().room;
        if (progress && room + 1 + int(m_rooms.size()) > reported) {
            reported = room + 1 + int(m_rooms.size());
            if (!progress(reported, total)) {
                painter.end();
                return false;
            }
        }
    }
    painter.end();
    return true;
}

bool InventorySheets::layOut(const SheetProgress& progress, int total)
{
    Geometry& g = *m_geometry;
    m_pages.clear();
    if (m_rooms.empty()) {
        m_pages.push_back({{{Block::Kind::NoRooms, -1, 0, 0, g.bodyTop}}});
        return true;
    }
    const qreal closingGap = 4 * g.mm;
    const qreal signatureGap = 10 * g.mm;
    const qreal textLine = g.text.metrics.lineSpacing();

    for (int r = 0; r < static_cast<int>(m_rooms.size()); ++r) {
        Room& room = m_rooms[r];
        room.headingHeight = textHeight(headingText(room), g.heading, g.width, g.paragraphMaxLines)
            + textHeight(m_words.description.arg(attributeText(room.element, Attribute::Description)), g.text, g.width,
                         g.paragraphMaxLines)
            + textHeight(m_words.person.arg(attributeText(room.element, Attribute::Person)), g.text, g.width,
                         g.paragraphMaxLines)
            + 3 * g.mm;
        room.continuedHeight
            = textHeight(headingText(room) + QLatin1Char(' ') + m_words.continued, g.text, g.width, g.paragraphMaxLines)
            + 2 * g.mm;
        const qreal signature = textHeight(m_words.signature.arg(attributeText(room.element, Attribute::Person)),
                                           g.text, g.width, g.paragraphMaxLines);
        const qreal closing = closingGap + textLine + signatureGap + signature;

        room.rowHeights.resize(room.items.size());
        for (std::size_t i = 0; i < room.items.size(); ++i) {
            qreal height = 0;
            for (int c = 0; c < 5; ++c)
                height = std::max(height,
                                  textHeight(cellText(room, int(i), c), g.table,
                                             g.columnX[c + 1] - g.columnX[c] - 2 * g.pad, g.cellMaxLines));
            room.rowHeights[i] = height + 2 * g.pad;
        }

        // Rooms start a page; a table that runs over continues with its heads on the next.
        m_pages.push_back({{{Block::Kind::Heading, r, 0, 0, g.bodyTop}}});
        qreal y = g.bodyTop + room.headingHeight;
        const auto continuePage = [&] {
            m_pages.push_back({{{Block::Kind::ContinuedHeading, r, 0, 0, g.bodyTop}}});
            y = g.bodyTop + room.continuedHeight;
        };
        m_pages.back().blocks.push_back({Block::Kind::TableHead, r, 0, 0, y});
        y += g.headHeight;
        int first = 0;
        qreal rowsTop = y;
        for (int i = 0; i < static_cast<int>(room.items.size()); ++i) {
            if (y + room.rowHeights[i] > g.bodyBottom && i > first) {
                m_pages.back().blocks.push_back({Block::Kind::Rows, r, first, i, rowsTop});
                continuePage();
                m_pages.back().blocks.push_back({Block::Kind::TableHead, r, 0, 0, y});
                y += g.headHeight;
                first = i;
                rowsTop = y;
            }
            y += room.rowHeights[i];
        }
        if (!room.items.empty())
            m_pages.back().blocks.push_back({Block::Kind::Rows, r, first, int(room.items.size()), rowsTop});
        if (y + closing > g.bodyBottom)
            continuePage();
        m_pages.back().blocks.push_back({Block::Kind::Closing, r, 0, 0, y + closingGap});

        if (progress && !progress(r + 1, total))
            return false;
    }
    return true;
}

void InventorySheets::paintPage(QPainter& painter, int index) const
{
    Geometry& g = *m_geometry;
    const QFontMetricsF& margin = g.margin.metrics;
    painter.setPen(QPen(Qt::black, 0.25 * g.mm));
    painter.setFont(g.margin.font);
    painter.drawText(QRectF(0, 0, g.width * 0.65, margin.lineSpacing()), Qt::AlignLeft | Qt::AlignTop,
                     margin.elidedText(m_header.fileName, Qt::ElideMiddle, g.width * 0.65));
    painter.drawText(QRectF(g.width * 0.65, 0, g.width * 0.35, margin.lineSpacing()), Qt::AlignRight | Qt::AlignTop,
                     m_header.date);
    painter.drawLine(QPointF(0, margin.lineSpacing() + g.mm), QPointF(g.width, margin.lineSpacing() + g.mm));
    painter.drawText(QRectF(0, g.footerTop, g.width, margin.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop,
                     m_words.page.arg(index + 1).arg(pageCount()));
    for (const Block& block : m_pages[index].blocks)
        paintBlock(painter, block);
}

void InventorySheets::paintBlock(QPainter& painter, const Block& block) const
{
    Geometry& g = *m_geometry;
    const qreal textLine = g.text.metrics.lineSpacing();
    if (block.kind == Block::Kind::NoRooms) {
        drawText(painter, m_words.noRooms, g.text, 0, block.top, g.width, g.paragraphMaxLines);
        return;
    }
    const Room& room = m_rooms[block.room];
    switch (block.kind) {
    case Block::Kind::NoRooms:
        break;
    case Block::Kind::Heading: {
        qreal y = block.top;
        const QString heading = headingText(room);
        drawText(painter, heading, g.heading, 0, y, g.width, g.paragraphMaxLines);
        y += textHeight(heading, g.heading, g.width, g.paragraphMaxLines);
        const QString description = m_words.description.arg(attributeText(room.element, Attribute::Description));
        drawText(painter, description, g.text, 0, y, g.width, g.paragraphMaxLines);
        y += textHeight(description, g.text, g.width, g.paragraphMaxLines);
        drawText(painter, m_words.person.arg(attributeText(room.element, Attribute::Person)), g.text, 0, y, g.width,
                 g.paragraphMaxLines);
        break;
    }
    case Block::Kind::ContinuedHeading:
        drawText(painter, headingText(room) + QLatin1Char(' ') + m_words.continued, g.text, 0, block.top, g.width,
                 g.paragraphMaxLines);
        break;
    case Block::Kind::TableHead: {
        const QRectF band(0, block.top, g.width, g.headHeight);
        painter.fillRect(band, QColor(225, 225, 225));
        painter.drawRect(band);
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                painter.drawLine(QPointF(g.columnX[c], band.top()), QPointF(g.columnX[c], band.bottom()));
            drawText(painter, m_words.columns[c], g.tableHead, g.columnX[c] + g.pad, block.top + g.pad,
                     g.columnX[c + 1] - g.columnX[c] - 2 * g.pad, g.cellMaxLines);
        }
        break;
    }
    case Block::Kind::Rows: {
        qreal y = block.top;
        for (int row = block.first; row < block.end; ++row) {
            paintRow(painter, room, row, y);
            y += room.rowHeights[row];
        }
        for (int c = 0; c <= 5; ++c)
            painter.drawLine(QPointF(g.columnX[c], block.top), QPointF(g.columnX[c], y));
        break;
    }
    case Block::Kind::Closing: {
        qreal y = block.top;
        drawText(painter, m_words.itemCount.arg(room.items.size()), g.text, 0, y, g.width, 1);
        y += textLine + 10 * g.mm;
        drawText(painter, m_words.signature.arg(attributeText(room.element, Attribute::Person)), g.text, 0, y, g.width,
                 g.paragraphMaxLines);
        break;
    }
    }
}

void InventorySheets::paintRow(QPainter& painter, const Room& room, int row, qreal top) const
{
    Geometry& g = *m_geometry;
    for (int c = 0; c < 5; ++c)
        drawText(painter, cellText(room, row, c), g.table, g.columnX[c] + g.pad, top + g.pad,
                 g.columnX[c + 1] - g.columnX[c] - 2 * g.pad, g.cellMaxLines);
    const qreal bottom = top + room.rowHeights[row];
    painter.drawLine(QPointF(0, bottom), QPointF(g.width, bottom));
}

} // namespace vorsel
