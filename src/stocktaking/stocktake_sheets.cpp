/*
 * Turns a stocktake report into an A4 inventory list or discrepancy sheet, for a paged device, a
 * PDF file or a print preview. The report first becomes a flat list of blocks, paragraphs and
 * tables, which know nothing of pages. SheetPainter then works in two passes: it measures the
 * blocks and cuts them into pieces with a page and a height, and afterwards paints those pieces.
 * All measures come from the device, so its page layout and resolution must be set before
 * SheetPainter is made. Both passes report to one progress function, and its false return travels
 * back up to the caller as a cancel.
 */
#include "stocktaking/stocktake_sheets.h"

#include "platform/forwarding_device.h"

#include "files/atomic_write.h"
#include "platform/event_handlers.h"
#include "platform/modal_dialog.h"
#include "printing/count_in_words.h"
#include "printing/progress_window.h"
#include "stocktaking/stocktake_texts.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace vorsel {

namespace {

// The size stays in points; metrics taken for a device turn it into that device's units, so one
// font serves any resolution.
QFont sheetFont(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    // Cyrillic must come from DejaVu itself, not from a font the system would substitute.
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

// A value as one paragraph: its line breaks as line separators, tabs as blanks.
QString printable(QString text)
{
    // The pair goes before its single characters: "a\r\nb" must give one separator, while
    // replacing \r and \n by themselves would give two, with an empty line between. QTextLayout
    // starts a new line at a line separator, not at a newline character.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// The order counts: the point sizes in SheetPainter's constructor are listed in it, and FaceCount,
// which must stay last, is the length of the arrays indexed by face.
enum Face { TitleFace, HeadingFace, TextFace, CellFace, HeadFace, MarginFace, FaceCount };

// What a sheet says, before it is laid out on pages.
struct Paragraph
{
    QString text;
    Face face = TextFace;
    Qt::Alignment align = Qt::AlignLeft;
    // Dropped when the paragraph comes first on a page.
    qreal gapBeforeMm = 0;
};

struct Table
{
    // Heads, shares and the cells of each row belong together by index: painting walks the heads
    // and takes the share and the cell of the same number, so a row needs a cell for every head.
    std::vector<QString> heads;
    std::vector<qreal> shares; // of the width, adding up to 1
    std::vector<std::vector<QString>> rows;
};

// `kind` tells which of `paragraph` and `table` is filled; the other stays empty. Blocks are built
// with initialisers by position, so the order of the fields matters.
struct Block
{
    enum class Kind { Paragraph, Table };
    Kind kind;
    Paragraph paragraph;
    Table table;
    // Not to end a page: a heading stays with what follows it.
    bool keepWithNext = false;
    // The closing lines: kept together, and with the last row above them.
    bool closing = false;
};

// One piece of a page: lines [first, end) of a paragraph, a table's heads, or lines of a row.
struct Piece
{
    enum class Kind { Paragraph, TableHead, Row };
    Kind kind;
    // `block` and `row` are indexes into m_blocks and its table's rows, so the blocks must not
    // change between layout and painting.
    int block;
    int row;
    int first;
    int end;
    // In device units from the top of the printable area. The text of a head or a row starts one
    // padding lower.
    qreal top;
};

// Made for a single print: m_done is not set back, and the sizes are those the device had at
// construction. The device is not owned and must outlive the object.
class SheetPainter
{
public:
    SheetPainter(QPagedPaintDevice* device, std::vector<Block> blocks, QString headerLeft, QString headerRight,
                 QString footerLeft, QString pageWords)
        : m_device(device)
        , m_blocks(std::move(blocks))
        , m_headerLeft(std::move(headerLeft))
        , m_headerRight(std::move(headerRight))
        , m_footerLeft(std::move(footerLeft))
        , m_pageWords(std::move(pageWords))
    {
        const qreal points[FaceCount] = {14, 11, 10, 9, 9, 8};
        for (int face = 0; face < FaceCount; ++face) {
            m_fonts[face] = sheetFont(points[face], face == TitleFace || face == HeadingFace || face == HeadFace);
            m_lineSpacing[face] = QFontMetricsF(m_fonts[face], device).lineSpacing();
        }
        // At 600 dots per inch a millimetre is 600 / 25.4 = 23.6 units, which makes the padding of
        // 1.2 mm about 28 units. The width is what the margins leave of the page, 210 - 2 * 15 =
        // 180 mm on A4.
        m_mm = device->logicalDpiX() / 25.4;
        m_width = device->width();
        m_pad = 1.2 * m_mm;
        const qreal margin = m_lineSpacing[MarginFace];
        // The rule below the header is painted 1 mm under its text, which leaves 3 mm between the
        // rule and the body.
        m_bodyTop = margin + 4 * m_mm;
        m_footerTop = device->height() - margin;
        m_bodyBottom = m_footerTop - 4 * m_mm;
    }

    // Layout has to be complete before painting starts, because the footer of the first page
    // already names the number of pages. It also means that a cancel during layout comes before
    // anything is painted.
    bool print(const StocktakeProgress& progress)
    {
        // Every paragraph and every table row counts once for layout and once for painting: 3
        // paragraphs and 97 rows make 200 steps. At least one row is assumed, so the total is
        // never zero and a caller may divide by it.
        int rows = 0;
        for (const Block& block : m_blocks)
            rows += block.kind == Block::Kind::Table ? int(block.table.rows.size()) : 1;
        m_total = 2 * std::max(rows, 1);
        m_progress = progress;
        if (!layOut())
            return false;
        QPainter painter;
        if (!painter.begin(m_device))
            return false;
        for (int page = 0; page < int(m_pages.size()); ++page) {
            // The device already stands on its first page, so a new one is needed only between
            // pages.
            if (page > 0)
                m_device->newPage();
            paintPage(painter, page);
            if (!report(int(m_pages[page].size()))) {
                painter.end();
                return false;
            }
        }
        painter.end();
        return true;
    }

private:
    using Page = std::vector<Piece>;

    // Painting counts pieces, and these include repeated heads and the parts of split rows, so the
    // sum can pass the total and is capped. After 100 layout steps of 200, painting 104 pieces is
    // told as 200 of 200. Without a progress function nothing is cancelled.
    bool report(int steps)
    {
        m_done += steps;
        return !m_progress || m_progress(std::min(m_done, m_total), m_total);
    }

    // Lays the text out in lines of `width`, one line spacing of its face apart. The layout must have been made with
    // the face's font on the sheets' device, whose resolution its metrics then have.
    void setUpLayout(QTextLayout& layout, Face face, qreal width) const
    {
        QTextOption option;
        // Breaks between words where possible and inside a word where not, so a long number
        // without blanks still stays in its column.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (int lines = 0;; ++lines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it must be set before the next
            // line is created. The fixed step between lines lets the layout work out heights as
            // lines times spacing.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lines * m_lineSpacing[face]));
        }
        layout.endLayout();
    }

    // For the same text, face and width this breaks lines as drawLines() does, since both go
    // through setUpLayout(). An empty text still takes up one line.
    int lineCount(const QString& text, Face face, qreal width) const
    {
        QTextLayout layout(text, m_fonts[face], m_device);
        setUpLayout(layout, face, width);
        return std::max(1, layout.lineCount());
    }

    // Draws lines [first, end) of the text with line `first` at `top`.
    void drawLines(QPainter& painter, const QString& text, Face face, qreal x, qreal top, qreal width, int first,
                   int end, Qt::Alignment align = Qt::AlignLeft) const
    {
        QTextLayout layout(text, m_fonts[face], m_device);
        setUpLayout(layout, face, width);
        for (int i = first; i < end && i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            qreal shift = 0;
            if (align & Qt::AlignHCenter)
                shift = (width - line.naturalTextWidth()) / 2;
            line.draw(&painter, QPointF(x + shift, top - first * m_lineSpacing[face]));
        }
    }

    // The left edge of a column. One past the last column gives the page width itself, not the sum
    // of the shares, so rounding cannot shift the right edge. With shares 0.07 and 0.17 the third
    // column starts at 0.24 of the width, 43.2 mm of 180.
    qreal columnX(const Table& table, int column) const
    {
        qreal x = 0;
        for (int c = 0; c < column; ++c)
            x += table.shares[c] * m_width;
        return column >= int(table.shares.size()) ? m_width : x;
    }
    // The room for text between the paddings: a share of 0.07 is 12.6 mm of 180, less 2 * 1.2 mm,
    // which leaves 10.2 mm.
    qreal cellWidth(const Table& table, int column) const
    {
        return columnX(table, column + 1) - columnX(table, column) - 2 * m_pad;
    }

    // The cell with the most lines sets the height of the whole row. Row values go through
    // printable() here just as they do in painting, or the two could count different lines.
    int rowLines(const Table& table, const std::vector<QString>& cells) const
    {
        int lines = 1;
        for (int c = 0; c < int(cells.size()); ++c)
            lines = std::max(lines, lineCount(printable(cells[c]), CellFace, cellWidth(table, c)));
        return lines;
    }

    qreal headHeight(const Table& table) const
    {
        return rowLines(table, table.heads) * m_lineSpacing[HeadFace] + 2 * m_pad;
    }

    // Includes the gap, though a paragraph that comes first on a page loses it; there the result
    // is a little more than is needed.
    qreal paragraphHeight(const Block& block) const
    {
        const Paragraph& p = block.paragraph;
        return p.gapBeforeMm * m_mm + lineCount(printable(p.text), p.face, m_width) * m_lineSpacing[p.face];
    }

    // Room on a page for lines of `lineHeight` from `top`, at least one line.
    int linesThatFit(qreal top, qreal lineHeight, qreal extra) const
    {
        // The placing loops move on by this number and would never end with zero, hence at least
        // one even where there is too little room. With 100 units left, lines of 30 and 20 extra,
        // (100 - 20) / 30 gives 2 lines.
        return std::max(1, int((m_bodyBottom - top - extra) / lineHeight));
    }

    // Must have run once before anything is placed, because pageIsEmpty() and the placing methods
    // use the last page without asking whether there is one.
    void newPage()
    {
        m_pages.emplace_back();
        m_y = m_bodyTop;
    }
    bool pageIsEmpty() const { return m_pages.back().empty(); }

    void placeParagraph(int index)
    {
        const Block& block = m_blocks[index];
        const Paragraph& p = block.paragraph;
        const int lines = lineCount(printable(p.text), p.face, m_width);
        const qreal line = m_lineSpacing[p.face];
        const qreal gap = pageIsEmpty() ? 0 : p.gapBeforeMm * m_mm;
        // Moving on helps only when an empty page can hold the whole paragraph. A longer one
        // starts here and is split below.
        if (!pageIsEmpty() && m_y + gap + lines * line > m_bodyBottom && lines * line <= m_bodyBottom - m_bodyTop)
            newPage();
        // Asked again because newPage() may just have run, while `gap` still has the value for the
        // page before.
        m_y += pageIsEmpty() ? 0 : gap;
        // Only a paragraph longer than a whole page is split.
        for (int first = 0; first < lines;) {
            if (!pageIsEmpty() && m_y + line > m_bodyBottom)
                newPage();
            const int end = std::min(lines, first + linesThatFit(m_y, line, 0));
            m_pages.back().push_back({Piece::Kind::Paragraph, index, 0, first, end, m_y});
            m_y += (end - first) * line;
            first = end;
        }
    }

    void placeHead(int index)
    {
        // The line range stays 0, because a head is painted whole and does not look at it.
        m_pages.back().push_back({Piece::Kind::TableHead, index, 0, 0, 0, m_y});
        m_y += headHeight(m_blocks[index].table);
    }

    // The height of the closing blocks that follow block `index`, kept with its last row.
    qreal closingHeight(int index) const
    {
        // Stops at the first block that is not a closing one. A table followed by a heading
        // therefore gets 0, and its last row is placed like the others.
        qreal height = 0;
        for (int b = index + 1; b < int(m_blocks.size()) && m_blocks[b].closing; ++b)
            height += paragraphHeight(m_blocks[b]);
        return height;
    }

    // Places the head and then the rows in order, with the head again on every page the table goes
    // on to. False when the progress function cancels.
    bool placeTable(int index)
    {
        const Table& table = m_blocks[index].table;
        const qreal head = headHeight(table);
        const qreal line = m_lineSpacing[CellFace];
        const int rowCount = int(table.rows.size());
        if (!pageIsEmpty())
            m_y += 2 * m_mm;
        // The head needs room for at least one line of the first row below it, so that it does not
        // end a page by itself. On an empty page moving on would gain nothing.
        if (m_y + head + (rowCount ? line + 2 * m_pad : 0) > m_bodyBottom && !pageIsEmpty())
            newPage();
        placeHead(index);
        for (int r = 0; r < rowCount; ++r) {
            const int lines = rowLines(table, table.rows[r]);
            const qreal height = lines * line + 2 * m_pad;
            qreal needed = height;
            // The last row has to bring the closing lines along. If it needs 10 mm, they need 60
            // mm and 40 mm are left, the row moves on although it would fit, and the signatures
            // follow it under a repeated head.
            if (r + 1 == rowCount)
                needed += closingHeight(index);
            // What would not fit under a head even on an empty page is not moved. A row directly
            // below a head stays too, since moving it would leave that head without rows.
            const bool fitsAPage = m_bodyBottom - m_bodyTop - head >= needed;
            const bool onlyHeadHere = m_pages.back().back().kind == Piece::Kind::TableHead;
            if (m_y + needed > m_bodyBottom && fitsAPage && !onlyHeadHere) {
                newPage();
                placeHead(index);
            }
            // A row taller than a page goes on over the next pages, a whole number of lines on each.
            for (int first = 0; first < lines;) {
                if (m_y + line + 2 * m_pad > m_bodyBottom) {
                    newPage();
                    placeHead(index);
                }
                // A row of 70 lines with room for 50 becomes lines [0, 50) here and [50, 70) below
                // the head on the next page. Each part gets its own padding above and below,
                // because each is painted with its own borders.
                const int end = std::min(lines, first + linesThatFit(m_y, line, 2 * m_pad));
                m_pages.back().push_back({Piece::Kind::Row, index, r, first, end, m_y});
                m_y += (end - first) * line + 2 * m_pad;
                first = end;
            }
            // Progress is told every 64 rows and once for the rest: 150 rows give 64, 64 and 22. A
            // multiple of 64 ends with a step of 0, which still gives the caller a chance to
            // cancel.
            if (r % 64 == 63 && !report(64))
                return false;
        }
        return report(rowCount % 64);
    }

    // Fills m_pages without painting. The first page is there from the start, so even an empty
    // list of blocks gives one page with header and footer.
    bool layOut()
    {
        m_pages.clear();
        newPage();
        for (int b = 0; b < int(m_blocks.size()); ++b) {
            const Block& block = m_blocks[b];
            if (block.kind == Block::Kind::Table) {
                if (!placeTable(b))
                    return false;
                continue;
            }
            // A heading, or the closing lines, move on to the next page with what they belong to.
            qreal kept = paragraphHeight(block);
            if (block.keepWithNext && b + 1 < int(m_blocks.size())) {
                const Block& next = m_blocks[b + 1];
                kept += next.kind == Block::Kind::Table
                    ? headHeight(next.table) + (next.table.rows.empty() ? 0 : m_lineSpacing[CellFace] + 2 * m_pad)
                    : paragraphHeight(next);
            }
            // The first closing line asks for the room of the whole run, so that the later ones
            // find theirs on the same page. closingHeight() starts after the index it is given,
            // hence b - 1; for b == 0 it gets -1 and starts at block 0.
            if (block.closing && (b == 0 || !m_blocks[b - 1].closing))
                kept = closingHeight(b - 1);
            // Anything higher than a full page stays where it is, since a new page could not hold
            // it either.
            if (!pageIsEmpty() && m_y + kept > m_bodyBottom && kept <= m_bodyBottom - m_bodyTop)
                newPage();
            placeParagraph(b);
            if (!report(1))
                return false;
        }
        return true;
    }

    // Decides no breaks of its own: each piece is painted at the height the layout gave it.
    void paintPage(QPainter& painter, int page)
    {
        painter.setPen(QPen(Qt::black, 0.25 * m_mm));
        const QFontMetricsF margin(m_fonts[MarginFace], m_device);
        const qreal line = m_lineSpacing[MarginFace];
        painter.setFont(m_fonts[MarginFace]);
        // A text too long for its 65 % of the width loses its middle, so that its beginning and
        // end can still be read.
        painter.drawText(QRectF(0, 0, m_width * 0.65, line), Qt::AlignLeft | Qt::AlignTop,
                         margin.elidedText(m_headerLeft, Qt::ElideMiddle, m_width * 0.65));
        painter.drawText(QRectF(m_width * 0.65, 0, m_width * 0.35, line), Qt::AlignRight | Qt::AlignTop, m_headerRight);
        painter.drawLine(QPointF(0, line + m_mm), QPointF(m_width, line + m_mm));
        // The page number is centred on the full width, so the text on the left stops at 35 %. On
        // 180 mm this leaves 27 mm to the middle for the left half of the page words.
        painter.drawText(QRectF(0, m_footerTop, m_width * 0.35, line), Qt::AlignLeft | Qt::AlignTop,
                         margin.elidedText(m_footerLeft, Qt::ElideMiddle, m_width * 0.35));
        painter.drawText(QRectF(0, m_footerTop, m_width, line), Qt::AlignHCenter | Qt::AlignTop,
                         m_pageWords.arg(page + 1).arg(m_pages.size()));

        for (const Piece& piece : m_pages[page]) {
            const Block& block = m_blocks[piece.block];
            switch (piece.kind) {
            case Piece::Kind::Paragraph:
                drawLines(painter, printable(block.paragraph.text), block.paragraph.face, 0, piece.top, m_width,
                          piece.first, piece.end, block.paragraph.align);
                break;
            case Piece::Kind::TableHead: {
                const Table& table = block.table;
                const QRectF band(0, piece.top, m_width, headHeight(table));
                // The fill comes first, or it would cover the border and the texts.
                painter.fillRect(band, QColor(225, 225, 225));
                painter.drawRect(band);
                for (int c = 0; c < int(table.heads.size()); ++c) {
                    // The border of the band already is the left edge of the first column.
                    if (c > 0)
                        painter.drawLine(QPointF(columnX(table, c), band.top()),
                                         QPointF(columnX(table, c), band.bottom()));
                    // Asks for more lines than a head has, since it is not split; drawLines()
                    // stops at the last line there is.
                    drawLines(painter, table.heads[c], HeadFace, columnX(table, c) + m_pad, piece.top + m_pad,
                              cellWidth(table, c), 0, 1 << 20);
                }
                break;
            }
            case Piece::Kind::Row: {
                const Table& table = block.table;
                // The same sum by which placeTable() moved m_y on, so this line falls where the
                // next row begins. If one changes, so must the other. No top line is drawn,
                // because the head or row above has its bottom line there.
                const qreal bottom = piece.top + (piece.end - piece.first) * m_lineSpacing[CellFace] + 2 * m_pad;
                for (int c = 0; c < int(table.heads.size()); ++c) {
                    // The cell is laid out whole and only the lines of this piece are drawn. A
                    // cell with fewer lines than its neighbours stays blank in the later parts of
                    // a split row.
                    drawLines(painter, printable(table.rows[piece.row][c]), CellFace, columnX(table, c) + m_pad,
                              piece.top + m_pad, cellWidth(table, c), piece.first, piece.end);
                    painter.drawLine(QPointF(columnX(table, c), piece.top), QPointF(columnX(table, c), bottom));
                }
                painter.drawLine(QPointF(m_width, piece.top), QPointF(m_width, bottom));
                painter.drawLine(QPointF(0, bottom), QPointF(m_width, bottom));
                break;
            }
            }
        }
    }

    QPagedPaintDevice* m_device;
    std::vector<Block> m_blocks;
    QString m_headerLeft;
    QString m_headerRight;
    QString m_footerLeft;
    QString m_pageWords;
    QFont m_fonts[FaceCount];
    qreal m_lineSpacing[FaceCount] = {};
    qreal m_mm = 1;
    qreal m_width = 0;
    qreal m_pad = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyBottom = 0;
    qreal m_footerTop = 0;
    std::vector<Page> m_pages;
    // Where the next piece goes on the last page; used during layout only.
    qreal m_y = 0;
    StocktakeProgress m_progress;
    int m_done = 0;
    int m_total = 1;
};

Block paragraph(const QString& text, Face face = TextFace, qreal gapBeforeMm = 0)
{
    Block block{Block::Kind::Paragraph, {text, face, Qt::AlignLeft, gapBeforeMm}, {}, false, false};
    if (face == TitleFace)
        block.paragraph.align = Qt::AlignHCenter;
    return block;
}

QString roomCell(const StocktakeRoom& room)
{
    return roomText(room);
}

// The institution, the title, what was checked, the date, and a warning on the sheets of a stocktake still under way.
void addOpening(std::vector<Block>& blocks, const StocktakeReport& report, const StocktakeTexts& t, const char* title)
{
    if (!report.institution.isEmpty()) {
        Block institution = paragraph(report.institution);
        institution.paragraph.align = Qt::AlignHCenter;
        blocks.push_back(std::move(institution));
    }
    blocks.push_back(paragraph(QString::fromUtf8(title), TitleFace, report.institution.isEmpty() ? 0 : 2));
    blocks.push_back(paragraph(QString::fromUtf8(t.sheetScope).arg(report.scope), TextFace, 3));
    blocks.push_back(paragraph(QString::fromUtf8(t.sheetDate).arg(report.date)));
    if (!report.finished)
        blocks.push_back(paragraph(QString::fromUtf8(t.sheetNotFinished), HeadingFace, 2));
}

// The signatures of the commission and the responsible persons.
void addSignatures(std::vector<Block>& blocks, const StocktakeReport& report, const StocktakeTexts& t)
{
    // Every line here is marked as closing, because an unmarked paragraph among them would end the
    // run that closingHeight() adds up.
    const auto line = [&](const char* words, const std::string& name, qreal gap) {
        Block block = paragraph(QString::fromUtf8(words).arg(QString::fromStdString(name)), TextFace, gap);
        block.closing = true;
        blocks.push_back(std::move(block));
    };
    line(t.signatureChair, report.commission.chair, 10);
    for (const std::string& member : report.commission.members)
        line(t.signatureMember, member, 8);
    for (const QString& person : report.responsible)
        line(t.signatureResponsible, person.toStdString(), 8);
    // The date line is one whole: its blanks do not break.
    Block date = paragraph(QString::fromUtf8(t.signatureDate).replace(QLatin1Char(' '), QChar::Nbsp), TextFace, 6);
    date.closing = true;
    blocks.push_back(std::move(date));
}

// A count as the forms write it, in figures and in words: "5 (пять) предметов".
QString countInFiguresAndWords(int count, UiLanguage language)
{
    // The two words go in with one call, so that neither is searched for place markers after it
    // has been put in.
    return QStringLiteral("%1 (%2) %3").arg(count).arg(numberInWords(count, language), itemsWord(count, language));
}

// The inventory list: the items of the scope as the database lists them, with what was found of each; then what was
// found beyond the list (items listed elsewhere, numbers the database lacks), since a surplus is part of what the
// commission counted; the totals; the signatures.
std::vector<Block> inventoryListBlocks(const StocktakeReport& report, UiLanguage language)
{
    const StocktakeTexts& t = stocktakeTexts(language);
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    std::vector<Block> blocks;
    addOpening(blocks, report, t, t.listTitle);
    // Called for the rows of the list and again for those beyond it. Each table numbers its rows
    // from 1.
    const auto table = [&](bool expected) {
        Block block{Block::Kind::Table, {}, {}, false, false};
        block.table.heads
            = {u(t.sheetPosition), u(t.columnNumber), u(t.columnName), u(t.sheetListedRoom), u(t.sheetActual)};
        // One share for each head: 0.07 + 0.17 + 0.34 + 0.21 + 0.21 = 1. If one is changed another
        // must make up for it, or the last column takes the difference.
        block.table.shares = {0.07, 0.17, 0.34, 0.21, 0.21};
        int position = 0;
        for (const StocktakeReport::Row& row : report.rows) {
            if (row.expected != expected)
                continue;
            QString state = stateText(language, row.state, row.byHand);
            // The column before this one shows only the listed room, so the room where the item
            // was found is added to its state.
            if (row.state == ItemState::FoundInAnotherRoom || row.state == ItemState::Surplus)
                state += QStringLiteral(": ") + roomCell(row.foundRoom);
            block.table.rows.push_back(
                {QString::number(++position), row.number, row.name, roomCell(row.listedRoom), state});
        }
        return block;
    };
    blocks.push_back(table(true));
    // The rows hold both kinds: 120 rows with 117 expected leave 3 beyond the list. This relies on
    // expectedCount being the number of rows marked as expected.
    const int beyond = int(report.rows.size()) - report.expectedCount;
    if (beyond > 0) {
        Block heading = paragraph(u(t.sheetBeyondList), HeadingFace, 6);
        heading.keepWithNext = true;
        blocks.push_back(std::move(heading));
        blocks.push_back(table(false));
    }
    const auto& counts = report.expectedCounts;
    Block total = paragraph(u(t.sheetTotal)
                                .arg(report.expectedCount)
                                .arg(counts[int(ItemState::Found)])
                                .arg(counts[int(ItemState::FoundInAnotherRoom)])
                                .arg(counts[int(ItemState::Missing)])
                                .arg(counts[int(ItemState::NotScanned)])
                                .arg(beyond),
                            TextFace, 4);
    // With or without the second table, the total comes directly after a table. It starts the run
    // of closing lines that placeTable() counts in with the last row.
    total.closing = true;
    blocks.push_back(std::move(total));
    // Both counts written out too, as on the forms, so that nobody adds a line to a signed list: what the database
    // lists, and what the commission found (of the list, and beyond it).
    for (const QString& line : {u(t.sheetListedCount).arg(countInFiguresAndWords(report.expectedCount, language)),
                                u(t.sheetFoundCount).arg(countInFiguresAndWords(report.foundCount(), language))}) {
        Block inWords = paragraph(line, TextFace, 2);
        inWords.closing = true;
        blocks.push_back(std::move(inWords));
    }
    addSignatures(blocks, report, t);
    return blocks;
}

// Each section picks its rows from the whole report. The last goes by `byHand` and not by state,
// so a row can stand there and in an earlier section too.
std::vector<Block> discrepancyBlocks(const StocktakeReport& report, UiLanguage language)
{
    const StocktakeTexts& t = stocktakeTexts(language);
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    std::vector<Block> blocks;
    addOpening(blocks, report, t, t.discrepancyTitle);

    const auto section = [&](const char* heading, std::vector<QString> heads, std::vector<qreal> shares,
                             const std::function<bool(const StocktakeReport::Row&)>& belongs,
                             const std::function<std::vector<QString>(const StocktakeReport::Row&)>& cells) {
        Block title = paragraph(u(heading), HeadingFace, 6);
        title.keepWithNext = true;
        blocks.push_back(std::move(title));
        Block table{Block::Kind::Table, {}, {}, false, false};
        table.table.heads = std::move(heads);
        table.table.shares = std::move(shares);
        int position = 0;
        for (const StocktakeReport::Row& row : report.rows) {
            if (!belongs(row))
                continue;
            std::vector<QString> values = cells(row);
            // The position is put in front here, so `cells` must return one value fewer than there
            // are heads.
            values.insert(values.begin(), QString::number(++position));
            table.table.rows.push_back(std::move(values));
        }
        // The table is added only if it has rows, so the last block is still the heading at this
        // point.
        if (table.table.rows.empty()) {
            blocks.back().keepWithNext = false;
            blocks.push_back(paragraph(u(t.sectionEmpty), TextFace, 1));
            return;
        }
        blocks.push_back(std::move(table));
    };

    section(
        t.sectionMissing, {u(t.sheetPosition), u(t.columnNumber), u(t.columnName), u(t.sheetListedRoom)},
        {0.07, 0.2, 0.45, 0.28}, [](const StocktakeReport::Row& row) { return row.state == ItemState::Missing; },
        [](const StocktakeReport::Row& row) {
            return std::vector<QString>{row.number, row.name, roomCell(row.listedRoom)};
        });
    section(
        t.sectionOtherRoom,
        {u(t.sheetPosition), u(t.columnNumber), u(t.columnName), u(t.sheetListedRoom), u(t.sheetFoundRoom)},
        {0.07, 0.17, 0.32, 0.22, 0.22},
        [](const StocktakeReport::Row& row) { return row.state == ItemState::FoundInAnotherRoom; },
        [](const StocktakeReport::Row& row) {
            return std::vector<QString>{row.number, row.name, roomCell(row.listedRoom), roomCell(row.foundRoom)};
        });
    section(
        t.sectionSurplus, {u(t.sheetPosition), u(t.columnNumber), u(t.sheetFoundRoom), u(t.sheetTime)},
        {0.07, 0.35, 0.33, 0.25}, [](const StocktakeReport::Row& row) { return row.state == ItemState::Surplus; },
        [](const StocktakeReport::Row& row) {
            return std::vector<QString>{row.number, roomCell(row.foundRoom), row.time};
        });
    section(
        t.sectionByHand, {u(t.sheetPosition), u(t.columnNumber), u(t.columnName), u(t.sheetListedRoom), u(t.sheetTime)},
        {0.07, 0.17, 0.34, 0.22, 0.20}, [](const StocktakeReport::Row& row) { return row.byHand; },
        [](const StocktakeReport::Row& row) {
            return std::vector<QString>{row.number, row.name, roomCell(row.listedRoom), row.time};
        });
    addSignatures(blocks, report, t);
    return blocks;
}

// Changes the width and height that SheetPainter's constructor reads, so it has to come before
// that.
void useStocktakePage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
}

QString sheetTitle(StocktakeSheet sheet, UiLanguage language)
{
    return stocktakeText(language,
                         sheet == StocktakeSheet::InventoryList ? &StocktakeTexts::listTitle
                                                                : &StocktakeTexts::discrepancyTitle);
}

// Thrown to leave writeFileAtomically() from within its callback, since a normal return would mean
// that the content is complete. It is caught in the function that throws it and does not reach
// callers.
struct Cancelled
{
};

} // namespace

bool printStocktakeSheet(QPagedPaintDevice* device, const StocktakeReport& report, StocktakeSheet sheet,
                         UiLanguage language, const StocktakeProgress& progress)
{
    useStocktakePage(*device);
    std::vector<Block> blocks = sheet == StocktakeSheet::InventoryList ? inventoryListBlocks(report, language)
                                                                       : discrepancyBlocks(report, language);
    // The institution and the date stand at the top of each page, the database name at the foot
    // beside the page number.
    SheetPainter painter(device, std::move(blocks), report.institution, report.date, report.databaseName,
                         stocktakeText(language, &StocktakeTexts::sheetPage));
    return painter.print(progress);
}

bool writeStocktakeSheetPdf(const std::string& path, const StocktakeReport& report, StocktakeSheet sheet,
                            UiLanguage language, const StocktakeProgress& progress)
{
    try {
        writeFileAtomically(path, LinkHandling::WriteThrough, [&](ByteSink& sink) {
            ForwardingDevice device(sink);
            device.open(QIODevice::WriteOnly);
            // Declared after `device`, so it is destroyed first, while the device it writes to
            // still exists.
            QPdfWriter pdf(&device);
            // Set before printing, because fonts, millimetres and page width are all measured in
            // this resolution.
            pdf.setResolution(600);
            pdf.setTitle(sheetTitle(sheet, language));
            pdf.setCreator(QString::fromUtf8("Ворсель"));
            if (!printStocktakeSheet(&pdf, report, sheet, language, progress))
                throw Cancelled();
        });
    } catch (const Cancelled&) {
        return false;
    }
    return true;
}

// The handler keeps a reference to `report`, not a copy, so the report must live until the dialog
// is closed.
void previewStocktakeSheet(QWidget* parent, const StocktakeReport& report, StocktakeSheet sheet, UiLanguage language)
{
    QPrinter printer(QPrinter::HighResolution);
    useStocktakePage(printer);
    printer.setDocName(sheetTitle(sheet, language));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("StocktakePrintPreview"));
    preview.setWindowTitle(sheetTitle(sheet, language));
    // The preview asks for the pages whenever its page setup changes, and again to print them.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [parent, &report, sheet, language](QPrinter* device) {
                         runHandler([&] {
                             // Each request gets a progress window of its own and a fresh layout
                             // for the printer it is handed, because line breaks and page count
                             // depend on that device's metrics.
                             ProgressWindow window(parent, stocktakeText(language, &StocktakeTexts::printProgress),
                                                   stocktakeText(language, &StocktakeTexts::progressCancel));
                             printStocktakeSheet(device, report, sheet, language, window.progress());
                         });
                     });
    execDialog(preview);
}

} // namespace vorsel
