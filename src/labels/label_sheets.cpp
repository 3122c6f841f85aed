/*
 * Turns a label request into painted A4 pages. labelSources resolves the request to a flat list of
 * rooms and items, which both labelCount and paintLabelSheets use, so the count agrees with what
 * is printed. The list is painted sheet by sheet on the calling thread while the codes of the
 * following sheet are encoded on another. Label layout is reckoned in millimetres and turned into
 * device units when it is drawn. The calibration page places its outlines with the same labelRect
 * and offset as the labels, so the two coincide on paper.
 */
#include "labels/label_sheets.h"

#include "document/responsible_person.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

namespace vorsel {

namespace {

const QString kFontFamily = QStringLiteral("DejaVu Sans");
// A point is 1/72 inch, about 0.353 mm. The font sizes below divide a line's height by 1.2 times
// this, taking a line to be 1.2 times as high as its font size.
constexpr double kPointMm = 25.4 / 72;
// A QR code and a Code 128 need this much light space around them, in modules.
constexpr int kQrQuietModules = 4;
constexpr int kCode128QuietModules = 10;
// Wider bars scan no better and look coarse; a short number's Code 128 stays this narrow.
constexpr double kMaxCode128ModuleMm = 0.6;

QFont labelFont(double points, bool bold = false)
{
    QFont font(kFontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Unshaped text keeps "ff" and "fi" as letters, so that a label's text is extracted as it reads.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferNoShaping));
    return font;
}

// A value on one line of a label: line breaks and tabs as blanks.
QString flattened(const std::string& value)
{
    QString text = QString::fromStdString(value);
    // Each character is replaced by one blank, so a CR LF pair leaves two.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

// `text` broken into at most `maxLines` lines of `width`; when it needs more, the last one ends in "…".
QStringList fittedLines(const QString& text, const QFont& font, const QFontMetricsF& metrics, QPaintDevice* device,
                        qreal width, int maxLines)
{
    QStringList lines;
    if (maxLines <= 0 || text.isEmpty())
        return lines;
    // Text that fits on one line needs no layout.
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype consumed = 0;
    // The layout breaks all lines but the last allowed one, which is left to elidedText. With
    // `maxLines` 1 the loop does not run and the whole text is elided.
    while (lines.size() < maxLines - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Trimmed because a line keeps the blank it was broken at, which would shift a centred
        // line.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Nothing is left when the layout has used up the text. A remainder that fits `width` comes
    // back from elidedText unchanged, so "…" appears only where text is lost.
    if (consumed < text.size())
        lines << metrics.elidedText(text.mid(consumed).trimmed(), Qt::ElideRight, width);
    return lines;
}

} // namespace

std::vector<int> allRoomPositions(const InventoryDatabase& database)
{
    // Counts the root's children without looking at them; the positions run from 1 to that count.
    std::vector<int> rooms(InventoryDatabase::childCount(database.root()));
    for (std::size_t i = 0; i < rooms.size(); ++i)
        rooms[i] = static_cast<int>(i) + 1;
    return rooms;
}

namespace {

// The labels of a request, as elements of the tree: the room, and the item or null for a door label.
struct LabelSource
{
    Element room;
    Element item;
};

std::vector<LabelSource> labelSources(const InventoryDatabase& database, const LabelRequest& request)
{
    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    std::vector<LabelSource> labels;
    for (const int position : request.rooms) {
        // A position out of range or without an element is passed over, so there may be fewer
        // rooms here than in the request. A position given twice gives its labels twice.
        if (position < 1 || position > static_cast<int>(rooms.size()) || !rooms[position - 1])
            continue;
        const Element room = rooms[position - 1];
        if (request.kind == LabelKind::Rooms) {
            // An empty person means no filter. For doors the name must equal the room's own
            // attribute exactly, while items are judged by isPersonsItem.
            if (request.person.empty() || request.person == room.attribute(attributeName(Attribute::Person)).value())
                labels.push_back({room, Element()});
            continue;
        }
        for (const Element item : database.existingPositionalChildren(room, "object")) {
            // Only existing items are taken: paintLabelSheets knows a door label by its null item.
            if (item && (request.person.empty() || isPersonsItem(item, request.person)))
                labels.push_back({room, item});
        }
    }
    return labels;
}

} // namespace

int labelCount(const InventoryDatabase& database, const LabelRequest& request)
{
    // Builds the whole list to count it, so the cost grows with the rooms and items requested.
    return static_cast<int>(labelSources(database, request).size());
}

// Lays out the code area of one item label in millimetres, relative to the label's corner, and
// encodes both symbols. It runs on the encoding thread as well as in LabelPainter's constructor,
// so it must work from its arguments alone.
ItemLabelCodes itemLabelCodes(const QString& number, QSizeF labelMm, const LabelTexts& texts)
{
    ItemLabelCodes codes;
    // The padding is 6 % of the shorter side, kept between 1 and 2.5 mm. A 70×37 label gets 2.22
    // mm, which leaves 65.56×32.56 inside.
    const double pad = std::clamp(std::min(labelMm.width(), labelMm.height()) * 0.06, 1.0, 2.5);
    const QRectF inner(pad, pad, labelMm.width() - 2 * pad, labelMm.height() - 2 * pad);
    const double gap = 0.8;
    const double band = inner.height() * 0.3;
    const double top = inner.height() - band - gap;
    // On that 70×37 label the lower band is 9.77 mm high and 21.99 mm remain above it. That is
    // less than 45 % of the width, 29.5 mm, so the QR square has sides of 21.99 mm. The limit by
    // width leaves room for text on tall, narrow labels.
    const double side = std::min(top, inner.width() * 0.45);
    codes.qrBox = QRectF(inner.x(), inner.y(), side, side);
    codes.code128Box = QRectF(inner.x(), inner.bottom() - band, inner.width(), band);
    // The boxes are already set here, because the words that replace the codes are drawn in them.
    if (number.isEmpty()) {
        codes.code128Missing = codes.qrMissing = texts.noNumber;
        return codes;
    }

    codes.code128 = BarcodeSymbol::encode(Symbology::Code128, number);
    // Asked before the general test, so that unsupported characters get their own words and are
    // not reported as too long.
    if (codes.code128.status() == SymbolStatus::UnsupportedCharacters) {
        codes.code128Missing = texts.code128NotAscii;
    } else if (!codes.code128.isValid()
               || codes.code128Box.width() / (codes.code128.modulesWide() + 2 * kCode128QuietModules)
                   < kMinCode128ModuleMm) {
        codes.code128Missing = texts.code128TooLong;
    } else {
        // The bars fill the band until the cap applies. A symbol of 68 modules needs 88 with its
        // light space; in a band of 65.56 mm that would be 0.745 mm a module, so 0.6 is used and
        // the symbol takes 52.8 mm.
        const double module = std::min(
            kMaxCode128ModuleMm, codes.code128Box.width() / (codes.code128.modulesWide() + 2 * kCode128QuietModules));
        const double width = module * (codes.code128.modulesWide() + 2 * kCode128QuietModules);
        // The box shrinks to the symbol with its light space, centred in the band. paintItem
        // divides this width by the same number of modules to get the module back, so the two sums
        // must stay alike.
        codes.code128Box = QRectF(codes.code128Box.x() + (codes.code128Box.width() - width) / 2, codes.code128Box.y(),
                                  width, codes.code128Box.height());
    }
    // A symbol that cannot be used is dropped, so that isValid() alone tells paintItem whether to
    // draw the code or the words.
    if (!codes.code128Missing.isEmpty())
        codes.code128 = BarcodeSymbol();

    codes.qr = BarcodeSymbol::encode(Symbology::Qr, number);
    // The light space counts on both sides: a symbol of 21 modules needs 29, which in a square of
    // 21.99 mm gives 0.758 mm a module.
    if (!codes.qr.isValid() || side / (codes.qr.modulesWide() + 2 * kQrQuietModules) < kMinQrModuleMm) {
        codes.qrMissing = texts.qrTooLong;
        codes.qr = BarcodeSymbol();
    }
    return codes;
}

namespace {

// Sizes and fonts that hold for every label of a run, in device units.
class LabelPainter
{
public:
    // Works out once what depends only on the label's size and the device. Both axes use the
    // horizontal resolution, so the device must have the same one vertically; at 1200 dpi a
    // millimetre is about 47.2 units.
    LabelPainter(QPagedPaintDevice& device, const LabelRequest& request)
        : m_device(device)
        , m_texts(LabelTexts::of(request.language))
        , m_mm(device.logicalDpiX() / 25.4)
    {
        const QSizeF size(request.format.labelWidth, request.format.labelHeight);
        // Where an item label puts its codes depends on the label alone; the probe's boxes serve every label.
        const ItemLabelCodes probe = itemLabelCodes(QStringLiteral("0"), size, m_texts);
        m_qrBox = probe.qrBox;
        // Rebuilt from the padding, which is the QR box's x, because the probe's own Code 128 box
        // has been narrowed to its symbol.
        m_code128Band = QRectF(probe.qrBox.x(), probe.code128Box.y(), size.width() - 2 * probe.qrBox.x(),
                               probe.code128Box.height());
        const double gap = 0.8;
        // The text stands to the right of the QR code and above the band; on a 70×37 label it gets
        // about 42.8×22 mm.
        m_textBox = QRectF(m_qrBox.right() + gap, m_qrBox.y(), m_code128Band.right() - m_qrBox.right() - gap,
                           m_code128Band.top() - gap - m_qrBox.y());
        // Three lines at least: the number, the name and the room.
        const double points = std::clamp(m_textBox.height() / 3 / (1.2 * kPointMm), 4.0, 10.0);
        // On a 70×37 label a third of the text box would allow 17 points, and the clamp makes it
        // 10. On a label 10 mm high it would allow 3.8, and the clamp makes it 4.
        m_numberFont = labelFont(points, true);
        m_textFont = labelFont(points);
        // Metrics made for the device measure in its units, the same as the boxes that device()
        // returns.
        m_numberMetrics = QFontMetricsF(m_numberFont, &device);
        m_textMetrics = QFontMetricsF(m_textFont, &device);
        m_noteFont = labelFont(std::clamp(m_code128Band.height() / 3 / (1.2 * kPointMm), 3.5, 7.0));
        // A door label: the room number large, its name below it.
        const double doorInner = size.height() * 0.88;
        // The number gets 45 % of the inner height and three lines of the name share 50 %. A label
        // 37 mm high gives about 34.6 and 12.8 points.
        m_doorNumberFont = labelFont(std::clamp(doorInner * 0.45 / (1.2 * kPointMm), 6.0, 40.0), true);
        m_doorNameFont = labelFont(std::clamp(doorInner * 0.5 / 3 / (1.2 * kPointMm), 5.0, 16.0));
    }

    // `codes` are the item's, made for this label's size.
    void paintItem(QPainter& painter, const QRectF& labelMm, const LabelSource& source, const ItemLabelCodes& codes)
    {
        const QString number = flattened(InventoryDatabase::attribute(source.item, Attribute::Number));
        const QString name = flattened(InventoryDatabase::attribute(source.item, Attribute::Name));
        const QPointF origin = labelMm.topLeft();

        if (codes.qr.isValid()) {
            // The box includes the light space, so the symbol itself is drawn four modules in from
            // each side.
            const double module = codes.qrBox.width() / (codes.qr.modulesWide() + 2 * kQrQuietModules);
            codes.qr.paint(painter,
                           device(codes.qrBox
                                      .adjusted(kQrQuietModules * module, kQrQuietModules * module,
                                                -kQrQuietModules * module, -kQrQuietModules * module)
                                      .translated(origin)));
        } else {
            paintNote(painter, codes.qrBox.translated(origin), codes.qrMissing);
        }
        if (codes.code128.isValid()) {
            // Only the two ends need light space, so the bars keep the full height of the band.
            const double module = codes.code128Box.width() / (codes.code128.modulesWide() + 2 * kCode128QuietModules);
            codes.code128.paint(
                painter,
                device(codes.code128Box.adjusted(kCode128QuietModules * module, 0, -kCode128QuietModules * module, 0)
                           .translated(origin)));
        } else {
            paintNote(painter, codes.code128Box.translated(origin), codes.code128Missing);
        }

        // The number first, on one line; then the name on as many lines as are left but one; the room last.
        const QRectF box = device(m_textBox.translated(origin));
        // Never fewer than three, so the name always has at least one line once the number and the
        // room have taken theirs.
        const int lines = std::max(3, int(box.height() / m_textMetrics.lineSpacing()));
        painter.setPen(Qt::black);
        qreal y = box.top();
        painter.setFont(m_numberFont);
        painter.drawText(QPointF(box.left(), y + m_numberMetrics.ascent()),
                         m_numberMetrics.elidedText(number, Qt::ElideRight, box.width()));
        y += m_numberMetrics.lineSpacing();
        painter.setFont(m_textFont);
        for (const QString& line : fittedLines(name, m_textFont, m_textMetrics, &m_device, box.width(), lines - 2)) {
            painter.drawText(QPointF(box.left(), y + m_textMetrics.ascent()), line);
            y += m_textMetrics.lineSpacing();
        }
        // Every item of a room has the same room line.
        if (source.room != m_lineRoom) {
            m_lineRoom = source.room;
            m_roomLine = m_textMetrics.elidedText(
                m_texts.room.arg(flattened(InventoryDatabase::attribute(source.room, Attribute::Number)),
                                 flattened(InventoryDatabase::attribute(source.room, Attribute::Name))),
                Qt::ElideRight, box.width());
        }
        // Placed from the bottom of the box and not from `y`, so the room stands at the same
        // height however many lines the name took.
        painter.drawText(QPointF(box.left(), box.bottom() - m_textMetrics.descent()), m_roomLine);
    }

    void paintRoom(QPainter& painter, const QRectF& labelMm, const LabelSource& source)
    {
        const QString number = flattened(InventoryDatabase::attribute(source.room, Attribute::Number));
        const QString name = flattened(InventoryDatabase::attribute(source.room, Attribute::Name));
        // The 6 % taken off above and below leave the 88 % of the height that the constructor
        // sized the door fonts for.
        const QRectF box = device(labelMm.adjusted(labelMm.width() * 0.05, labelMm.height() * 0.06,
                                                   -labelMm.width() * 0.05, -labelMm.height() * 0.06));
        const QFontMetricsF numberMetrics(m_doorNumberFont, &m_device);
        const QFontMetricsF nameMetrics(m_doorNameFont, &m_device);
        painter.setPen(Qt::black);
        painter.setFont(m_doorNumberFont);
        // Shortened before it is centred, since centring needs the width of the text actually
        // drawn.
        const QString numberLine = numberMetrics.elidedText(number, Qt::ElideRight, box.width());
        qreal y = box.top();
        painter.drawText(
            QPointF(box.center().x() - numberMetrics.horizontalAdvance(numberLine) / 2, y + numberMetrics.ascent()),
            numberLine);
        y += numberMetrics.lineSpacing();
        painter.setFont(m_doorNameFont);
        // As many lines as fit under the number, but one even when the space is too low for it.
        const int lines = std::max(1, int((box.bottom() - y) / nameMetrics.lineSpacing()));
        for (const QString& line : fittedLines(name, m_doorNameFont, nameMetrics, &m_device, box.width(), lines)) {
            painter.drawText(
                QPointF(box.center().x() - nameMetrics.horizontalAdvance(line) / 2, y + nameMetrics.ascent()), line);
            y += nameMetrics.lineSpacing();
        }
    }

    QRectF device(const QRectF& mm) const
    {
        return QRectF(mm.x() * m_mm, mm.y() * m_mm, mm.width() * m_mm, mm.height() * m_mm);
    }
    double mm() const { return m_mm; }

private:
    // Words in the place of a code, framed so that the gap is plainly meant.
    void paintNote(QPainter& painter, const QRectF& mm, const QString& text)
    {
        const QRectF box = device(mm);
        // Without this a brush left from earlier drawing would fill the frame.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 0.15 * m_mm, Qt::DashLine));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.setFont(m_noteFont);
        const QFontMetricsF metrics(m_noteFont, &m_device);
        const qreal inset = 0.6 * m_mm;
        const QRectF inside = box.adjusted(inset, inset, -inset, -inset);
        const int lines = std::max(1, int(inside.height() / metrics.lineSpacing()));
        const QStringList fitted = fittedLines(text, m_noteFont, metrics, &m_device, inside.width(), lines);
        // Half the height of all the lines above the middle, so the block is centred whatever its
        // number of lines.
        qreal y = inside.center().y() - fitted.size() * metrics.lineSpacing() / 2;
        for (const QString& line : fitted) {
            painter.drawText(QPointF(inside.center().x() - metrics.horizontalAdvance(line) / 2, y + metrics.ascent()),
                             line);
            y += metrics.lineSpacing();
        }
    }

    QPagedPaintDevice& m_device;
    const LabelTexts& m_texts;
    double m_mm;
    QRectF m_qrBox;
    QRectF m_code128Band;
    QRectF m_textBox;
    QFont m_numberFont;
    QFont m_textFont;
    // QFontMetricsF has no default constructor; the constructor of LabelPainter replaces these two
    // with metrics for the device.
    QFontMetricsF m_numberMetrics{QFont()};
    QFontMetricsF m_textMetrics{QFont()};
    // The room that `m_roomLine` was made for.
    Element m_lineRoom;
    QString m_roomLine;
    QFont m_noteFont;
    QFont m_doorNumberFont;
    QFont m_doorNameFont;
};

} // namespace

void useLabelPage(QPagedPaintDevice& device)
{
    // Zero margins put the origin at the paper's corner, where label positions are measured from.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

namespace {

// The codes of the item labels [begin, end), made for labels of `size`; door labels get none.
std::vector<ItemLabelCodes> encodeLabels(const std::vector<QString>& numbers, QSizeF size, const LabelTexts& texts)
{
    std::vector<ItemLabelCodes> codes;
    codes.reserve(numbers.size());
    // The codes keep the order of the numbers: paintLabelSheets finds a label's codes by its place
    // on the sheet.
    for (const QString& number : numbers)
        codes.push_back(itemLabelCodes(number, size, texts));
    return codes;
}

} // namespace

bool paintLabelSheets(QPagedPaintDevice& device, const InventoryDatabase& database, const LabelRequest& request,
                      const LabelProgress& progress)
{
    const std::vector<LabelSource> labels = labelSources(database, request);
    const int perSheet = request.format.labelsPerSheet();
    // A start beyond the first sheet moves to its last slot. The format must have at least one
    // label, or the upper bound would lie below the lower.
    const int start = std::clamp(request.start, 0, perSheet - 1);
    const int count = static_cast<int>(labels.size());
    // At least one, because a request without labels still begins and ends the painter.
    const int sheets = std::max(1, sheetCount(request.format, start, count));
    // Asked before the painter begins, so a cancel here leaves the device untouched.
    if (progress && !progress(0, sheets))
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    LabelPainter labelPainter(device, request);
    const QSizeF size(request.format.labelWidth, request.format.labelHeight);
    const LabelTexts& texts = LabelTexts::of(request.language);

    // The labels of one sheet, [first, end), and the codes of its item labels, which are made on another thread
    // while the sheet before is painted: encoding a QR code costs about as much as painting its label.
    const auto sheetEnd
        = [&](int first) { return std::min(count, first + perSheet - labelPlace(request.format, start, first).slot); };
    const auto encodeSheet = [&](int first) {
        std::vector<QString> numbers;
        // The numbers are copied out of the tree on this thread, so the encoding thread never
        // reads the database. They are encoded as stored, while the printed text is flattened.
        // Door labels leave the list empty and do not look at the codes.
        if (request.kind == LabelKind::Items) {
            for (int i = first; i < sheetEnd(first); ++i)
                numbers.push_back(
                    QString::fromStdString(InventoryDatabase::attribute(labels[i].item, Attribute::Number)));
        }
        // The future of std::async waits in its destructor for the thread to end, so an early
        // return cannot leave encoding running behind it.
        return std::async(std::launch::async, encodeLabels, std::move(numbers), size, std::cref(texts));
    };

    // With no labels this encodes an empty list and the loop below does not run.
    std::future<std::vector<ItemLabelCodes>> next = encodeSheet(0);
    for (int first = 0, sheet = 0; first < count; first = sheetEnd(first), ++sheet) {
        // Empties `next`, so it has to come before the next sheet's future is put there.
        const std::vector<ItemLabelCodes> codes = next.get();
        // With 24 labels a sheet, start 20 and 30 labels, the first sheet ends at 4, the second at
        // 28 and the third at 30.
        const int end = sheetEnd(first);
        // Started before this sheet is painted, so that encoding and painting overlap; at most one
        // sheet is encoded ahead.
        if (end < count)
            next = encodeSheet(end);
        // The painter opened the first page itself, so only later sheets ask for a new one. A
        // cancel is heeded here, between sheets, and never in the middle of one.
        if (sheet > 0) {
            if (progress && !progress(sheet, sheets)) {
                painter.end();
                return false;
            }
            device.newPage();
        }
        for (int i = first; i < end; ++i) {
            // The index counts labels of the run and not slots, so labelPlace adds the start
            // before the rectangle is looked up.
            const QRectF rect = request.format.labelRect(labelPlace(request.format, start, i).slot, request.offset);
            if (labels[i].item)
                labelPainter.paintItem(painter, rect, labels[i], codes[i - first]);
            else
                labelPainter.paintRoom(painter, rect, labels[i]);
        }
    }
    painter.end();
    // The painter has ended by now, but a cancel in this last report still makes the result false,
    // and writeLabelsPdf then writes no file.
    return !progress || progress(sheets, sheets);
}

void paintCalibrationPage(QPagedPaintDevice& device, const LabelFormat& format, QPointF offset, UiLanguage language)
{
    const LabelTexts& texts = LabelTexts::of(language);
    QPainter painter;
    if (!painter.begin(&device))
        return;
    const double mm = device.logicalDpiX() / 25.4;
    const auto at = [mm](double x, double y) { return QPointF(x * mm, y * mm); };
    painter.setBrush(Qt::NoBrush);

    // Rulers along the top and left edges of the paper, a mark every millimetre, numbered every centimetre.
    const QFont rulerFont = labelFont(5);
    painter.setFont(rulerFont);
    const QFontMetricsF rulerMetrics(rulerFont, &device);
    painter.setPen(QPen(Qt::black, 0.1 * mm));
    for (int x = 0; x <= int(kA4WidthMm); ++x) {
        // The mark at 15 mm is 2.5 mm long; the one at 20 mm is 4 mm long and carries a 2.
        const double length = x % 10 == 0 ? 4 : x % 5 == 0 ? 2.5 : 1.5;
        painter.drawLine(at(x, 0), at(x, length));
        if (x % 10 == 0 && x > 0)
            painter.drawText(
                at(x, 4) + QPointF(-rulerMetrics.horizontalAdvance(QString::number(x / 10)) / 2, rulerMetrics.ascent()),
                QString::number(x / 10));
    }
    for (int y = 0; y <= int(kA4HeightMm); ++y) {
        const double length = y % 10 == 0 ? 4 : y % 5 == 0 ? 2.5 : 1.5;
        painter.drawLine(at(0, y), at(length, y));
        // The zero is left out at the corner where the two rulers meet.
        if (y % 10 == 0 && y > 0)
            painter.drawText(at(4.5, y) + QPointF(0, rulerMetrics.ascent() / 2), QString::number(y / 10));
    }

    // Every label's outline where the labels will be printed, its centre and its position on the sheet.
    const QFont numberFont = labelFont(std::clamp(format.labelHeight * 0.2 / (1.2 * kPointMm), 5.0, 14.0), true);
    // The size comes from a fifth of the label's height within 5 to 14 points; a label 37 mm high
    // would allow 17.5 and gets 14.
    const QFontMetricsF numberMetrics(numberFont, &device);
    painter.setFont(numberFont);
    // Covers every slot of the sheet, whatever position printing starts at.
    for (int slot = 0; slot < format.labelsPerSheet(); ++slot) {
        const QRectF rect = format.labelRect(slot, offset);
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        painter.drawRect(QRectF(at(rect.left(), rect.top()), at(rect.right(), rect.bottom())));
        painter.setPen(QPen(Qt::black, 0.1 * mm));
        const QPointF centre = rect.center();
        painter.drawLine(at(centre.x() - 3, centre.y()), at(centre.x() + 3, centre.y()));
        painter.drawLine(at(centre.x(), centre.y() - 3), at(centre.x(), centre.y() + 3));
        // Slots count from 0, the printed positions from 1.
        const QString position = QString::number(slot + 1);
        painter.drawText(at(rect.left() + 1.5, rect.top() + 1.5) + QPointF(0, numberMetrics.ascent()), position);
    }

    // What the page is and how to use it, across the middle of the sheet.
    const QStringList lines
        = {texts.calibrationTitle.arg(
               formatName(format.columns, format.rows, format.labelWidth, format.labelHeight, language)),
           texts.calibrationOffset.arg(millimetres(offset.x(), language), millimetres(offset.y(), language)),
           texts.calibrationHint};
    const QFont textFont = labelFont(8);
    const QFontMetricsF textMetrics(textFont, &device);
    painter.setFont(textFont);
    painter.setPen(Qt::black);
    const QRectF box(at(30, kA4HeightMm / 2 - 20), at(kA4WidthMm - 30, kA4HeightMm / 2 + 20));
    // Painted after the outlines, so that the white covers those crossing the middle of the sheet
    // and the text stays readable. The box runs from 30 to 180 mm across and from 128.5 to 168.5
    // mm down.
    painter.fillRect(box, Qt::white);
    painter.drawRect(box);
    qreal y = box.top() + 2 * mm;
    for (const QString& paragraph : lines) {
        // Two millimetres are kept free at either side, which leaves 146 mm; a paragraph longer
        // than four lines ends in "…".
        for (const QString& line : fittedLines(paragraph, textFont, textMetrics, &device, box.width() - 4 * mm, 4)) {
            painter.drawText(QPointF(box.left() + 2 * mm, y + textMetrics.ascent()), line);
            y += textMetrics.lineSpacing();
        }
    }
    painter.end();
}

} // namespace vorsel
