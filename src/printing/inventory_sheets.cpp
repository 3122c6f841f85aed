/*
 * Lays out inventory lists as paged documents and paints them. print() fetches the lists, setUp()
 * fixes fonts and geometry, measure() turns headings, rows and signatures into units with heights,
 * paginate() gathers the units into blocks on pages, and paintPage() draws those blocks. Each step
 * reads what the earlier ones left in Impl, so their order is fixed. Text is wrapped once to count
 * its lines and again to draw them, so both passes must use the same text, face and width.
 */
#include "printing/inventory_sheets.h"

#include "printing/count_in_words.h"
#include "printing/glyph_cache.h"
#include "printing/glyph_coverage.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <climits>
#include <vector>

namespace vorsel {

namespace {

// Room takes the place of Person when the sheets are made for one person. Present has a head but
// empty cells, so measuring and painting skip it in the rows.
enum class Column { Position, Number, Name, Description, Person, Room, Present };

struct ColumnShare
{
    Column column;
    qreal share; // of the table's width
};

// The shares of each form add up to 1. setUp() puts the last edge at the full width whatever the
// sum, so changing one share alone widens or narrows the last column.
const ColumnShare kStatementColumns[] = {{Column::Position, 0.07},
                                        {Column::Number, 0.17},
                                        {Column::Name, 0.26},
                                        {Column::Description, 0.30},
                                        {Column::Person, 0.20}};
// The heads of the last column and of the inventory number need the width of their longest word.
const ColumnShare kStocktakingColumns[] = {{Column::Position, 0.05},    {Column::Number, 0.17}, {Column::Name, 0.20},
                                          {Column::Description, 0.24}, {Column::Person, 0.17}, {Column::Present, 0.17}};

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
    // The pair must go first: otherwise "a\r\nb" would become two separators and print an empty
    // line between a and b.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

QString attributeText(Element element, Attribute attribute)
{
    // A null element gives empty text, so a cell or heading can be built without testing for it
    // first.
    return printable(QString::fromUtf8(element ? element.attribute(attributeName(attribute)).value() : ""));
}

void layOutLines(QTextLayout& layout, qreal width, qreal lineSpacing, bool centered)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(centered ? Qt::AlignHCenter : Qt::AlignLeft);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Lines are spaced by the face's own line height and not by what the layout measured. A
        // taller fallback font therefore cannot make the text higher than the line count says.
        line.setPosition(QPointF(0, lines * lineSpacing));
        ++lines;
    }
    layout.endLayout();
}

// A font on the sheets' device, with its metrics and glyphs at hand.
struct Face
{
    Face(const QFont& font, QPaintDevice* device)
        : font(font)
        , metrics(font, device)
        , glyphs(font, device)
        , coverage(font, device)
    {
    }
    qreal line() const { return metrics.lineSpacing(); }

    QFont font;
    QFontMetricsF metrics;
    GlyphCache glyphs;
    GlyphCoverage coverage;
};

// A paragraph of a list's heading or closing, set in one face and split between pages only at its lines.
struct Paragraph
{
    QString text;
    // Points to one of the faces Impl owns. setUp() replaces those faces, so paragraphs from an
    // earlier run must not be used after it; print() clears the lists for that reason.
    Face* face = nullptr;
    bool centered = false;
    // The gaps are counted into the heights of the first and the last line, not kept as units of
    // their own. A paragraph split between pages thus has its upper gap on one page and its lower
    // gap on the other.
    qreal gapBefore = 0;
    qreal gapAfter = 0;
    int lines = 1;
};

// One list with its measurements: measureList() fills everything after the source, and pagination
// and painting only read it.
struct List
{
    SheetList source;
    bool table = true; // false for the paragraphs before the first list
    std::vector<Paragraph> paragraphs; // the opening ones, then from `closingFrom` on the closing ones
    int closingFrom = 0;
    QString continuedHeading;
    std::vector<int> rowLines; // the lines of each row: those of its tallest cell
};

// A piece of the document that the pages are filled with, in order. A break may fall after a piece unless it keeps
// with the next.
struct Unit
{
    // Gap is the space between two lists and is dropped at the top of a page. PageBreak has no
    // height and only forces the next unit onto a fresh page.
    enum class Kind : unsigned char { Line, TableHead, Row, Gap, PageBreak };
    Kind kind;
    bool keepWithNext;
    int list;
    int index; // Line: the paragraph; Row: the row
    // A row of ordinary height is one unit with all its lines; a tall one becomes a unit for each
    // line.
    int from; // Line, Row: the lines [from, to)
    int to;
    qreal height;
};

// What a page shows, each with its top edge.
struct Block
{
    // Neighbouring units of one paragraph, or of consecutive rows, are merged into one block, so
    // that a cell or paragraph is wrapped once for a page and not once for each line.
    enum class Kind : unsigned char { Lines, ContinuedHeading, TableHead, Rows };
    Kind kind;
    int list;
    int index; // Lines: the paragraph; Rows: the first row
    int from; // Lines: the lines [from, to); Rows: the first row's first line
    int to; // Rows: the last row's end line
    int lastRow; // Rows
    qreal top;
};

} // namespace

struct InventorySheets::Impl
{
    Impl(const InventoryDatabase& database, SheetWords words, QString fileName, QString date, SheetRequest request)
        : database(database)
        , words(std::move(words))
        , fileName(std::move(fileName))
        , date(std::move(date))
        , request(std::move(request))
    {
    }

    // Held by reference, so the database must outlive this object.
    const InventoryDatabase& database;
    SheetWords words;
    QString fileName;
    QString date;
    SheetRequest request;

    // Not owned. It is set by setUp(), and the fallback text layouts need it to measure in the
    // device's units.
    QPaintDevice* device = nullptr;
    std::unique_ptr<Face> title, heading, text, table, tableHead, margin;
    // Device units in a millimetre: at 300 dots per inch, 300 / 25.4 is about 11.8.
    qreal mm = 1;
    qreal width = 0;
    qreal bodyTop = 0;
    qreal bodyBottom = 0;
    qreal footerTop = 0;
    qreal pad = 0;
    qreal headHeight = 0;
    std::vector<Column> columns;
    std::vector<qreal> columnX; // left edges, and the right edge of the last column
    std::vector<List> lists;
    std::vector<Unit> units;
    std::vector<std::vector<Block>> pages;
    // Overwritten by each call of lineCount() and drawLines(), so its content must not be relied
    // on after another such call. It is mutable because both are const.
    mutable std::vector<GlyphCache::Line> wrapped; // the lines of the text being measured or drawn

    void setUp(QPagedPaintDevice* device);
    bool measure(const SheetProgress& progress, int total);
    void measureList(int index);
    void addParagraph(List& list, const QString& text, Face& face, bool centered, qreal gapBefore, qreal gapAfter);
    void addTitle(List& list);
    QString headingText(const List& list) const;
    QString signatureName(const QString& name) const;
    QString cellText(const List& list, int row, std::size_t column) const;
    // The room for text between the paddings of a cell. Measuring and painting both take it from
    // here, which keeps their line breaks alike.
    qreal cellWidth(std::size_t column) const { return columnX[column + 1] - columnX[column] - 2 * pad; }
    qreal rowPartHeight(const List& list, int row, int from, int to) const;
    QString elidedToLines(const QString& text, const QString& suffix, Face& face, int maxLines) const;

    void paginate();
    void paintPage(QPainter& painter, int index) const;
    void paintBlock(QPainter& painter, const Block& block) const;
    void paintRows(QPainter& painter, const Block& block) const;
    void paintTableHead(QPainter& painter, qreal top) const;

    int lineCount(const QString& text, Face& face, qreal width) const;
    // Draws lines [from, to) of the text as lineCount() wrapped it, the first with its top at y.
    void drawLines(QPainter& painter, const QString& text, Face& face, qreal x, qreal y, qreal width, int from, int to,
                   bool centered = false) const;
};

InventorySheets::InventorySheets(const InventoryDatabase& database, SheetWords words, QString fileName,
                                 SheetRequest request)
{
    // An invalid date becomes an empty string, and the date line and the date in the page's top
    // margin are then left out.
    const QString date = request.date.isValid() ? request.date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    d = std::make_unique<Impl>(database, std::move(words), std::move(fileName), date, std::move(request));
}

// The file name and date come as ready text; the form, scope, institution and signers are those of
// a default-built request.
InventorySheets::InventorySheets(const InventoryDatabase& database, SheetWords words, SheetHeader header)
    : d(std::make_unique<Impl>(database, std::move(words), std::move(header.fileName), std::move(header.date),
                               SheetRequest()))
{
}

InventorySheets::~InventorySheets() = default;

int InventorySheets::pageCount() const
{
    // Zero until print() has paginated the document.
    return static_cast<int>(d->pages.size());
}

QString InventorySheets::title(const SheetWords& words, SheetForm form)
{
    return form == SheetForm::Stocktaking ? words.stocktakingTitle : words.statementTitle;
}

// ---- Text ----

// Text the glyph cache can set is set by it; the rest (characters DejaVu lacks, right-to-left or combining ones) by
// Qt's own layout, which shapes and falls back to other fonts, once what no font has is marked.
int InventorySheets::Impl::lineCount(const QString& text, Face& face, qreal width) const
{
    // Without a limit on lines, the wrapper goes through the whole text, so one character it
    // cannot set sends all of it to Qt's layout.
    if (face.glyphs.wrap(text, width, INT_MAX, wrapped))
        return std::max<int>(1, static_cast<int>(wrapped.size()));
    QTextLayout layout(face.coverage.printable(text), face.font, device);
    layOutLines(layout, width, face.line(), false);
    return std::max(layout.lineCount(), 1);
}

void InventorySheets::Impl::drawLines(QPainter& painter, const QString& text, Face& face, qreal x, qreal y, qreal width,
                                      int from, int to, bool centered) const
{
    // Wrapping stops at the last line wanted: for lines [2, 3) of a long cell only three are
    // worked out. Callers that want everything pass INT_MAX, and the loop stops at the lines there
    // are.
    if (face.glyphs.wrap(text, width, to, wrapped)) {
        for (int i = from; i < std::min<int>(to, static_cast<int>(wrapped.size())); ++i) {
            const qreal indent = centered ? std::max<qreal>(0, (width - face.glyphs.width(text, wrapped[i])) / 2) : 0;
            // The cache draws from the baseline while y is the top of the line, hence the ascent.
            face.glyphs.draw(painter, text, wrapped[i],
                             QPointF(x + indent, y + (i - from) * face.line() + face.metrics.ascent()));
        }
        return;
    }
    QTextLayout layout(face.coverage.printable(text), face.font, device);
    layOutLines(layout, width, face.line(), centered);
    for (int i = from; i < std::min(to, layout.lineCount()); ++i)
        layout.lineAt(i).draw(&painter, QPointF(x, y - from * face.line()));
}

// The text cut to `maxLines` lines with "…" where it is cut, and `suffix` after it: for the headings repeated on
// continued pages, whose whole text stands where the list begins.
QString InventorySheets::Impl::elidedToLines(const QString& text, const QString& suffix, Face& face, int maxLines) const
{
    const QString whole = text + suffix;
    if (lineCount(whole, face, width) <= maxLines)
        return whole;
    // Binary search for the longest prefix that fits. `fits` is a length taken to fit (0 is
    // assumed, not tested) and `fails` one known not to; the loop halves the distance until they
    // are neighbours. For 100 characters it tries 50, then 25 or 75.
    qsizetype fits = 0;
    qsizetype fails = text.size();
    while (fails - fits > 1) {
        const qsizetype middle = (fits + fails) / 2;
        if (lineCount(text.left(middle) + QChar(0x2026) + suffix, face, width) <= maxLines)
            fits = middle;
        else
            fails = middle;
    }
    // A cut between the two halves of a surrogate pair would leave half a character, so the cut
    // moves back by one.
    if (fits > 0 && QChar(text.at(fits - 1)).isHighSurrogate())
        --fits;
    return text.left(fits) + QChar(0x2026) + suffix;
}

// ---- Lists ----

void InventorySheets::Impl::setUp(QPagedPaintDevice* paged)
{
    // The faces come first, because the body's edges depend on the margin face's line height. The
    // column edges must be ready before the heads are measured.
    device = paged;
    title = std::make_unique<Face>(sheetFont(14, true), device);
    heading = std::make_unique<Face>(sheetFont(13, true), device);
    text = std::make_unique<Face>(sheetFont(10), device);
    table = std::make_unique<Face>(sheetFont(9), device);
    tableHead = std::make_unique<Face>(sheetFont(9, true), device);
    margin = std::make_unique<Face>(sheetFont(8), device);
    mm = device->logicalDpiX() / 25.4;
    width = device->width();
    // The body starts 4 mm below the top margin's text, which leaves room for the rule that
    // paintPage() draws 1 mm below that text.
    bodyTop = margin->line() + 4 * mm;
    footerTop = device->height() - margin->line();
    bodyBottom = footerTop - 4 * mm;
    pad = 1.2 * mm;

    const bool stocktaking = request.form == SheetForm::Stocktaking;
    const bool byPerson = request.scope == SheetScope::Person;
    columns.clear();
    columnX.clear();
    qreal x = 0;
    // The two tables differ in length, so both are copied into vectors to give the loop one type.
    for (const ColumnShare& entry : stocktaking
             ? std::vector<ColumnShare>(std::begin(kStocktakingColumns), std::end(kStocktakingColumns))
             : std::vector<ColumnShare>(std::begin(kStatementColumns), std::end(kStatementColumns))) {
        columns.push_back(entry.column == Column::Person && byPerson ? Column::Room : entry.column);
        columnX.push_back(x);
        x += entry.share * width;
    }
    // The closing edge is the width itself and not the sum of the shares, so rounding cannot move
    // the table's right border. It also makes columnX one longer than columns, which cellWidth()
    // relies on when it reads column + 1.
    columnX.push_back(width);
    // The head is as high as its tallest cell, measured in the bold face it is drawn in. Row -1
    // asks for the head's words alone, so an empty List is enough.
    int head = 1;
    for (std::size_t c = 0; c < columns.size(); ++c)
        head = std::max(head, lineCount(cellText(List(), -1, c), *tableHead, cellWidth(c)));
    headHeight = head * tableHead->line() + 2 * pad;
}

QString InventorySheets::Impl::headingText(const List& list) const
{
    // A list without a room is a person's list and is headed by the name.
    if (!list.source.room)
        return words.person.arg(printable(list.source.person));
    // Both values go in with one call of arg(). In two calls, a "%2" typed in a room's number
    // would be taken for the second placeholder.
    return words.roomHeading.arg(attributeText(list.source.room, Attribute::Number),
                                 attributeText(list.source.room, Attribute::Name));
}

QString InventorySheets::Impl::signatureName(const QString& name) const
{
    return name.isEmpty() ? words.blankName : printable(name);
}

// The text of a cell; row -1 gives the column's head.
QString InventorySheets::Impl::cellText(const List& list, int row, std::size_t column) const
{
    const bool head = row < 0;
    switch (columns[column]) {
    case Column::Position:
        // Rows are counted from 0 inside and from 1 on paper, starting again in each list.
        return head ? words.columns[0] : QString::number(row + 1);
    case Column::Number:
        return head ? words.columns[1] : attributeText(list.source.items[row], Attribute::Number);
    case Column::Name:
        return head ? words.columns[2] : attributeText(list.source.items[row], Attribute::Name);
    case Column::Description:
        return head ? words.columns[3] : attributeText(list.source.items[row], Attribute::Description);
    case Column::Person:
        return head ? words.columns[4] : attributeText(list.source.items[row], Attribute::Person);
    case Column::Room: {
        if (head)
            return words.columnRoom;
        // itemRooms runs parallel to items, so it needs an entry for each row whenever the Room
        // column is shown.
        const Element room = list.source.itemRooms[row];
        return attributeText(room, Attribute::Number) + QStringLiteral(": ") + attributeText(room, Attribute::Name);
    }
    case Column::Present:
        return head ? words.columnPresent : QString();
    }
    return QString();
}

void InventorySheets::Impl::addParagraph(List& list, const QString& paragraphText, Face& face, bool centered,
                                         qreal gapBefore, qreal gapAfter)
{
    Paragraph paragraph{paragraphText, &face, centered, gapBefore, gapAfter, 1};
    paragraph.lines = lineCount(paragraphText, face, width);
    list.paragraphs.push_back(std::move(paragraph));
}

// The institution, the title and the date, centred above the document or, on a stocktaking list, above each list.
void InventorySheets::Impl::addTitle(List& list)
{
    if (!request.institution.isEmpty())
        addParagraph(list, printable(request.institution), *text, true, 0, 1 * mm);
    addParagraph(list, InventorySheets::title(words, request.form), *title, true, 0, 1 * mm);
    if (!date.isEmpty())
        addParagraph(list, words.dateLine.arg(date), *text, true, 0, 0);
    // Whichever paragraph came last, the title or the date, gets the wide gap before what follows.
    // There is at least the title, so back() is valid.
    list.paragraphs.back().gapAfter = 6 * mm;
}

void InventorySheets::Impl::measureList(int index)
{
    // The reference stays valid because nothing is added to `lists` while a list is being
    // measured; measure() adds the preamble before its loop.
    List& list = lists[index];
    const bool stocktaking = request.form == SheetForm::Stocktaking;
    const Element room = list.source.room;
    if (stocktaking)
        addTitle(list);
    addParagraph(list, headingText(list), *heading, false, 0, 0);
    if (room) {
        addParagraph(list, words.description.arg(attributeText(room, Attribute::Description)), *text, false, 0, 0);
        addParagraph(list, words.person.arg(attributeText(room, Attribute::Person)), *text, false, 0, 0);
    }
    // Set on the last opening paragraph, which is the person's line in a room's list and the
    // heading itself in a person's list.
    list.paragraphs.back().gapAfter = 3 * mm;
    // Measured in the text face, as paginate() and paintBlock() also treat it; a change of face
    // has to be made in all three places.
    list.continuedHeading = elidedToLines(headingText(list), QLatin1Char(' ') + words.continued, *text, 2);

    // Taken between the opening and the closing paragraphs. For a room on a statement, heading,
    // description and person have indexes 0 to 2, so closingFrom is 3.
    list.closingFrom = static_cast<int>(list.paragraphs.size());
    const int rows = static_cast<int>(list.source.items.size());
    if (rows == 0)
        addParagraph(list, words.noItems, *text, false, 0, 0);
    addParagraph(list, itemCountLine(rows, words.language), *text, false, 4 * mm, 10 * mm);
    // Kept as it stands in the data, since signatureName() and printable() below prepare it for
    // printing.
    const QString person
        = room ? QString::fromUtf8(room.attribute(attributeName(Attribute::Person)).value()) : list.source.person;
    if (stocktaking) {
        addParagraph(list, words.chairSignature.arg(signatureName(request.chair)), *text, false, 0, 6 * mm);
        // Without named members, two empty names are used, which signatureName() turns into two
        // blank lines to sign.
        const QStringList members = request.members.isEmpty() ? QStringList{QString(), QString()} : request.members;
        for (const QString& member : members)
            addParagraph(list, words.memberSignature.arg(signatureName(member)), *text, false, 0, 6 * mm);
        list.paragraphs.back().gapAfter = 10 * mm;
        addParagraph(list, words.keeperSignature.arg(signatureName(person)), *text, false, 0, 0);
    } else {
        addParagraph(list, (room ? words.signature : words.personSignature).arg(printable(person)), *text, false, 0, 0);
    }

    list.rowLines.resize(rows);
    for (int row = 0; row < rows; ++row) {
        // The tallest cell decides: cells of 1, 3 and 2 lines make a row of 3. A row whose cells
        // are all empty still takes one line.
        int lines = 1;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c] != Column::Present)
                lines = std::max(lines, lineCount(cellText(list, row, c), *table, cellWidth(c)));
        }
        list.rowLines[row] = lines;
    }
}

qreal InventorySheets::Impl::rowPartHeight(const List& list, int row, int from, int to) const
{
    // Only the part with the row's first line has the upper padding, and only the part with its
    // last line the lower one. Five lines split as [0, 2) and [2, 5) give 2 lines plus pad and 3
    // lines plus pad, together the height of the whole row.
    return (to - from) * table->line() + (from == 0 ? pad : 0) + (to == list.rowLines[row] ? pad : 0);
}

bool InventorySheets::Impl::measure(const SheetProgress& progress, int total)
{
    const bool stocktaking = request.form == SheetForm::Stocktaking;
    units.clear();
    const auto addLines = [this](int listIndex, int from, int to, bool keepLast) {
        const List& list = lists[listIndex];
        for (int p = from; p < to; ++p) {
            const Paragraph& paragraph = list.paragraphs[p];
            for (int line = 0; line < paragraph.lines; ++line) {
                // A paragraph of one line carries both gaps, being first and last at once.
                const qreal height = paragraph.face->line() + (line == 0 ? paragraph.gapBefore : 0)
                    + (line == paragraph.lines - 1 ? paragraph.gapAfter : 0);
                // Lines of a run hold on to the next one, so headings and signature blocks stay
                // together where a page has room. Whether the last line also holds on to what
                // follows the run is the caller's choice.
                const bool last = p == to - 1 && line == paragraph.lines - 1;
                units.push_back({Unit::Kind::Line, !last || keepLast, listIndex, p, line, line + 1, height});
            }
        }
    };

    // A statement opens with its title; a document with no list says so below it.
    const int first = static_cast<int>(lists.size());
    const bool empty = first == 0;
    if (!stocktaking || empty) {
        // The preamble is stored behind the real lists, at index `first`, so that these keep their
        // indexes; its units still come first in the document.
        List preamble;
        preamble.table = false;
        addTitle(preamble);
        if (empty)
            addParagraph(preamble, words.noRooms, *text, false, 0, 0);
        preamble.closingFrom = static_cast<int>(preamble.paragraphs.size());
        lists.push_back(std::move(preamble));
        addLines(first, 0, lists.back().closingFrom, !empty);
    }

    // A row up to a quarter of the body's height moves to the next page whole: with a body of 800
    // units, that is up to 200. Higher rows are split at their lines, so they neither leave large
    // blanks nor outgrow a page.
    const qreal tallRow = (bodyBottom - bodyTop) / 4;
    for (int index = 0; index < first; ++index) {
        measureList(index);
        const List& list = lists[index];
        // The first list gets a page break too, but paginate() ignores it while the page is still
        // fresh, so no blank page opens the document.
        if (stocktaking)
            units.push_back({Unit::Kind::PageBreak, false, index, 0, 0, 0, 0});
        else if (index > 0)
            units.push_back({Unit::Kind::Gap, true, index, 0, 0, 0, 8 * mm});
        // The opening holds on to the table's head and that to the first row, while the last row
        // holds on to the closing. A list of three rows thus has three groups: opening, head and
        // row 1; row 2; row 3 and the closing.
        addLines(index, 0, list.closingFrom, true);
        const int rows = static_cast<int>(list.rowLines.size());
        if (rows > 0)
            units.push_back({Unit::Kind::TableHead, true, index, 0, 0, 0, headHeight});
        for (int row = 0; row < rows; ++row) {
            const int lines = list.rowLines[row];
            const bool lastRow = row == rows - 1;
            if (rowPartHeight(list, row, 0, lines) <= tallRow) {
                units.push_back({Unit::Kind::Row, lastRow, index, row, 0, lines, rowPartHeight(list, row, 0, lines)});
                continue;
            }
            // A tall row may break between any two of its lines.
            for (int line = 0; line < lines; ++line)
                units.push_back({Unit::Kind::Row, lastRow && line == lines - 1, index, row, line, line + 1,
                                 rowPartHeight(list, row, line, line + 1)});
        }
        addLines(index, list.closingFrom, static_cast<int>(list.paragraphs.size()), false);
        // Measuring is the first half of the progress, since the total is twice the number of
        // lists. A false answer stops the run before anything is painted.
        if (progress && !progress(index + 1, total))
            return false;
    }
    return true;
}

// ---- Pages ----

void InventorySheets::Impl::paginate()
{
    pages.clear();
    pages.emplace_back();
    qreal y = bodyTop;
    bool fresh = true; // nothing but continued headings on the page yet
    int lastList = -1; // the list of the last piece placed

    // The height of the headings to repeat if this unit opens a new page. It is zero unless the
    // unit's list has already begun; rows need the list's short heading and the table's head,
    // closing lines the short heading alone.
    const auto continuation = [&](const Unit& unit) -> qreal {
        const List& list = lists[unit.list];
        if (!list.table || unit.list != lastList || unit.kind == Unit::Kind::PageBreak)
            return 0;
        if (unit.kind == Unit::Kind::Line && unit.index < list.closingFrom)
            return 0; // the heading itself goes on
        const qreal headingHeight = lineCount(list.continuedHeading, *text, width) * text->line() + 2 * mm;
        return headingHeight + (unit.kind == Unit::Kind::Row ? headHeight : 0);
    };
    const auto newPage = [&](const Unit& next) {
        // Worked out from the last list placed, so newPage() has to be called before place()
        // records the unit's own list.
        const qreal extra = continuation(next);
        pages.emplace_back();
        y = bodyTop;
        // The page counts as fresh even with repeated headings on it. A unit too high for the
        // space below them is then placed anyway, instead of opening one page after another.
        fresh = true;
        if (extra > 0) {
            pages.back().push_back({Block::Kind::ContinuedHeading, next.list, 0, 0, 0, 0, y});
            y += lineCount(lists[next.list].continuedHeading, *text, width) * text->line() + 2 * mm;
            if (next.kind == Unit::Kind::Row) {
                pages.back().push_back({Block::Kind::TableHead, next.list, 0, 0, 0, 0, y});
                y += headHeight;
            }
        }
    };
    const auto place = [&](const Unit& unit) {
        lastList = unit.list;
        if (unit.kind == Unit::Kind::Gap) {
            if (!fresh)
                y += unit.height;
            return;
        }
        std::vector<Block>& blocks = pages.back();
        // Points into the page's blocks, so it must not be used after a push_back, which may move
        // them.
        Block* last = blocks.empty() ? nullptr : &blocks.back();
        switch (unit.kind) {
        case Unit::Kind::Line:
            if (last && last->kind == Block::Kind::Lines && last->list == unit.list && last->index == unit.index
                && last->to == unit.from)
                last->to = unit.to;
            else
                blocks.push_back({Block::Kind::Lines, unit.list, unit.index, unit.from, unit.to, 0, y});
            break;
        case Unit::Kind::TableHead:
            blocks.push_back({Block::Kind::TableHead, unit.list, 0, 0, 0, 0, y});
            break;
        case Unit::Kind::Row: {
            const List& list = lists[unit.list];
            const bool goesOn = last && last->kind == Block::Kind::Rows && last->list == unit.list
                && ((last->lastRow == unit.index && last->to == unit.from)
                    || (last->lastRow + 1 == unit.index && last->to == list.rowLines[last->lastRow] && unit.from == 0));
            if (goesOn) {
                last->lastRow = unit.index;
                last->to = unit.to;
            } else {
                blocks.push_back({Block::Kind::Rows, unit.list, unit.index, unit.from, unit.to, unit.index, y});
            }
            break;
        }
        case Unit::Kind::Gap:
        case Unit::Kind::PageBreak:
            break;
        }
        y += unit.height;
        fresh = false;
    };

    const std::size_t count = units.size();
    std::size_t i = 0;
    while (i < count) {
        // A break on a fresh page adds nothing. Otherwise the new page starts without repeated
        // headings, because continuation() gives 0 for this kind.
        if (units[i].kind == Unit::Kind::PageBreak) {
            if (!fresh)
                newPage(units[i]);
            lastList = units[i].list;
            ++i;
            continue;
        }
        // The pieces that keep together, and their height; a gap before a list is not carried to a page's top.
        std::size_t end = i;
        qreal height = units[i].height;
        while (end + 1 < count && units[end].keepWithNext && units[end + 1].kind != Unit::Kind::PageBreak)
            height += units[++end].height;
        std::size_t start = i;
        // Leading gaps count only if the group follows something on the page, as place() skips
        // them on a fresh one. Both heights are therefore needed for the tests below.
        qreal withoutGap = height;
        while (start < end && units[start].kind == Unit::Kind::Gap)
            withoutGap -= units[start++].height;
        if (y + (fresh ? withoutGap : height) <= bodyBottom) {
            for (; i <= end; ++i)
                place(units[i]);
            continue;
        }
        // Moving the group pays only if it fits an empty page below its repeated headings. With a
        // body of 800 and 700 filled, a group of 150 moves; one of 900 is split from here on
        // instead. Starting at `start` leaves the gap behind.
        if (!fresh && withoutGap <= bodyBottom - bodyTop - continuation(units[start])) {
            i = start;
            newPage(units[i]);
            for (; i <= end; ++i)
                place(units[i]);
            continue;
        }
        // Taller than a page: filled piece by piece.
        for (; i <= end; ++i) {
            // Only a page that already holds something is left for a new one, so each pass places
            // a unit or drops a gap and the loop comes to its end.
            if (y + units[i].height > bodyBottom && !fresh) {
                if (units[i].kind == Unit::Kind::Gap)
                    continue;
                newPage(units[i]);
            }
            place(units[i]);
        }
    }
}

bool InventorySheets::print(QPagedPaintDevice* device, const SheetProgress& progress)
{
    Impl& m = *d;
    // Must come before the lists are measured, as it makes the faces and column widths that
    // measuring uses.
    m.setUp(device);
    m.lists.clear();
    for (SheetList& source : sheetLists(m.database, m.request)) {
        List list;
        list.source = std::move(source);
        m.lists.push_back(std::move(list));
    }
    const int listCount = static_cast<int>(m.lists.size());
    const int total = 2 * listCount;
    if (!m.measure(progress, total))
        return false;
    // All pages are settled before painting starts, because each footer shows the total number of
    // pages.
    m.paginate();

    QPainter painter;
    if (!painter.begin(device))
        return false;
    int reported = listCount;
    for (int index = 0; index < pageCount(); ++index) {
        // The painter begins on the device's first page, so a new one is asked for only from the
        // second on.
        if (index > 0)
            device->newPage();
        m.paintPage(painter, index);
        // The second half of the progress, spread over the pages and rounded up so that the last
        // page reaches the total. With 3 lists on 10 pages, page 1 reports 4 of 6, page 4 reports
        // 5 and page 7 reports 6. The pages between report nothing, and the 64-bit product cannot
        // overflow.
        const int done
            = listCount + static_cast<int>((qint64(listCount) * (index + 1) + pageCount() - 1) / pageCount());
        if (progress && done > reported) {
            reported = done;
            if (!progress(done, total)) {
                painter.end();
                return false;
            }
        }
    }
    painter.end();
    return true;
}

// ---- Painting ----

void InventorySheets::Impl::paintPage(QPainter& painter, int index) const
{
    const QFontMetricsF& metrics = margin->metrics;
    const qreal line = metrics.lineSpacing();
    painter.setPen(QPen(Qt::black, 0.25 * mm));
    painter.setFont(margin->font);
    const QString documentTitle = InventorySheets::title(words, request.form);
    const QString right = date.isEmpty() ? documentTitle : words.titleOfDate.arg(documentTitle, date);
    // The title takes what it needs, with 2 mm to spare, but at most half the width; the
    // institution gets the rest. Whatever is too long is elided.
    const qreal rightWidth = std::min(metrics.horizontalAdvance(right) + 2 * mm, width * 0.5);
    painter.drawText(QRectF(width - rightWidth, 0, rightWidth, line), Qt::AlignRight | Qt::AlignTop,
                     metrics.elidedText(right, Qt::ElideRight, rightWidth));
    painter.drawText(QRectF(0, 0, width - rightWidth, line), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(margin->coverage.printable(printable(request.institution)), Qt::ElideRight,
                                        width - rightWidth - 2 * mm));
    painter.drawLine(QPointF(0, line + mm), QPointF(width, line + mm));
    // The file name is held to 35% of the width so that it stays clear of the centred page number.
    // It is elided in the middle, which keeps its beginning and its extension readable.
    painter.drawText(
        QRectF(0, footerTop, width * 0.35, line), Qt::AlignLeft | Qt::AlignTop,
        metrics.elidedText(margin->coverage.printable(printable(fileName)), Qt::ElideMiddle, width * 0.35));
    painter.drawText(QRectF(0, footerTop, width, line), Qt::AlignHCenter | Qt::AlignTop,
                     words.page.arg(index + 1).arg(pages.size()));
    for (const Block& block : pages[index])
        paintBlock(painter, block);
}

void InventorySheets::Impl::paintBlock(QPainter& painter, const Block& block) const
{
    const List& list = lists[block.list];
    switch (block.kind) {
    case Block::Kind::Lines: {
        const Paragraph& paragraph = list.paragraphs[block.index];
        // The block's top includes the gap above the paragraph, so the text starts below it. A
        // part continued from another page has no such gap.
        const qreal top = block.top + (block.from == 0 ? paragraph.gapBefore : 0);
        drawLines(painter, paragraph.text, *paragraph.face, 0, top, width, block.from, block.to, paragraph.centered);
        break;
    }
    case Block::Kind::ContinuedHeading:
        drawLines(painter, list.continuedHeading, *text, 0, block.top, width, 0, INT_MAX);
        break;
    case Block::Kind::TableHead:
        paintTableHead(painter, block.top);
        break;
    case Block::Kind::Rows:
        paintRows(painter, block);
        break;
    }
}

void InventorySheets::Impl::paintTableHead(QPainter& painter, qreal top) const
{
    const QRectF band(0, top, width, headHeight);
    // Filled before the lines and words are drawn, as it would otherwise cover them.
    painter.fillRect(band, QColor(225, 225, 225));
    painter.drawRect(band);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            painter.drawLine(QPointF(columnX[c], band.top()), QPointF(columnX[c], band.bottom()));
        drawLines(painter, cellText(List(), -1, c), *tableHead, columnX[c] + pad, top + pad, cellWidth(c), 0, INT_MAX);
    }
}

void InventorySheets::Impl::paintRows(QPainter& painter, const Block& block) const
{
    const List& list = lists[block.list];
    qreal y = block.top;
    for (int row = block.index; row <= block.lastRow; ++row) {
        const int lines = list.rowLines[row];
        const int from = row == block.index ? block.from : 0;
        const int to = row == block.lastRow ? block.to : lines;
        const qreal textTop = y + (from == 0 ? pad : 0);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c] != Column::Present)
                drawLines(painter, cellText(list, row, c), *table, columnX[c] + pad, textTop, cellWidth(c), from, to);
        }
        // The same function gave the units their heights, so the rows end where paginate()
        // reckoned; a change of padding belongs there and not here.
        y += rowPartHeight(list, row, from, to);
        // A row cut at the page's foot is closed there too, and goes on below the heads of the next page.
        painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
    // Drawn last, when y has reached the block's bottom edge. The loop runs one past the columns
    // because columnX also holds the right border.
    for (std::size_t c = 0; c <= columns.size(); ++c)
        painter.drawLine(QPointF(columnX[c], block.top), QPointF(columnX[c], y));
}

} // namespace vorsel
