#include "labels/barcode_symbol.h"

#include <QPainter>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include <zint.h>

namespace vorsel {

namespace {

// UTF-8 is announced to readers through ECI 26; without it zint would carry Cyrillic as Shift JIS kanji.
constexpr int kUtf8Eci = 26;

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// A scanner types back printable ASCII as it is; the extended Latin-1 half of Code 128 (FNC4) and its control
// characters come out differently from one scanner and keyboard layout to the next.
bool printableAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// zint gives the rows of a QR code as runs along each row; runs that stand exactly below each other become one
// rectangle, which roughly halves what a page has to hold.
std::vector<QRectF> mergedColumns(std::vector<QRectF> rectangles)
{
    std::map<std::pair<qreal, qreal>, std::size_t> open; // (left, width) -> the rectangle that may grow downwards
    std::vector<QRectF> merged;
    merged.reserve(rectangles.size());
    for (const QRectF& rect : rectangles) {
        const auto key = std::make_pair(rect.x(), rect.width());
        const auto found = open.find(key);
        if (found != open.end() && qFuzzyCompare(merged[found->second].bottom() + 1, rect.top() + 1)) {
            merged[found->second].setBottom(rect.bottom());
            continue;
        }
        open[key] = merged.size();
        merged.push_back(rect);
    }
    return merged;
}

QPolygonF hexagon(const zint_vector_hexagon& shape)
{
    // zint's hexagons stand on a point (rotation 0) or lie on a side (90), with `diameter` between opposite points.
    const qreal radius = shape.diameter / 2;
    QPolygonF polygon;
    for (int i = 0; i < 6; ++i) {
        const qreal degrees = 60.0 * i + (shape.rotation == 90 || shape.rotation == 270 ? 0 : 90);
        const qreal radians = degrees * M_PI / 180;
        polygon << QPointF(shape.x + radius * std::cos(radians), shape.y + radius * std::sin(radians));
    }
    polygon << polygon.first();
    return polygon;
}

} // namespace

BarcodeSymbol BarcodeSymbol::encode(Symbology symbology, const QString& text)
{
    BarcodeSymbol result;
    result.m_symbology = symbology;
    if (text.isEmpty())
        return result;
    if (symbology == Symbology::Code128 && !printableAscii(text)) {
        result.m_status = SymbolStatus::UnsupportedCharacters;
        return result;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw std::bad_alloc();
    const QByteArray utf8 = text.toUtf8();
    symbol->symbology = symbology == Symbology::Qr ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the label prints the number itself, where it has room
    if (symbology == Symbology::Qr) {
        symbol->option_1 = 2; // error correction level M
        if (utf8.size() != text.size())
            symbol->eci = kUtf8Eci;
    }
    const int encoded
        = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    if (encoded >= ZINT_ERROR) {
        result.m_status = encoded == ZINT_ERROR_TOO_LONG ? SymbolStatus::TooLong : SymbolStatus::UnsupportedCharacters;
        return result;
    }
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw std::runtime_error(std::string("zint: ") + symbol->errtxt);

    const zint_vector& vector = *symbol->vector;
    result.m_status = SymbolStatus::Ok;
    result.m_modulesWide = symbol->width;
    result.m_modulesHigh = symbol->rows;
    result.m_size = QSizeF(vector.width, vector.height);
    std::vector<QRectF> dark;
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next) {
        const QRectF shape(rect->x, rect->y, rect->width, rect->height);
        // -1 is the foreground; of the named colours only white (8) is light.
        (rect->colour == 8 ? result.m_lightRectangles : dark).push_back(shape);
    }
    result.m_rectangles = mergedColumns(std::move(dark));
    for (const zint_vector_hexagon* shape = vector.hexagons; shape; shape = shape->next)
        result.m_shapes.addPolygon(hexagon(*shape));
    for (const zint_vector_circle* circle = vector.circles; circle; circle = circle->next) {
        QPainterPath& path = circle->colour ? result.m_lightShapes : result.m_shapes;
        const QPointF centre(circle->x, circle->y);
        if (circle->width > 0) {
            // A ring: the outer disc less the inner one.
            QPainterPath ring;
            const qreal outer = (circle->diameter + circle->width) / 2;
            const qreal inner = (circle->diameter - circle->width) / 2;
            ring.addEllipse(centre, outer, outer);
            ring.addEllipse(centre, inner, inner);
            path.addPath(ring);
        } else {
            path.addEllipse(centre, circle->diameter / 2, circle->diameter / 2);
        }
    }
    for (const zint_vector_string* string = vector.strings; string; string = string->next)
        result.m_texts.push_back({QPointF(string->x, string->y), string->fsize, string->halign, string->rotation,
                                  QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length)});
    return result;
}

void BarcodeSymbol::paint(QPainter& painter, const QRectF& target) const
{
    if (!isValid() || m_size.isEmpty())
        return;
    qreal sx = target.width() / m_size.width();
    qreal sy = target.height() / m_size.height();
    QPointF origin = target.topLeft();
    if (m_symbology == Symbology::Qr) {
        sx = sy = std::min(sx, sy);
        origin += QPointF((target.width() - sx * m_size.width()) / 2, (target.height() - sy * m_size.height()) / 2);
    }
    painter.save();
    painter.translate(origin);
    painter.scale(sx, sy);
    painter.setPen(Qt::NoPen);
    // Plain rectangles go to a PDF as its own rectangle operators, a fraction of the size of general paths.
    painter.setBrush(Qt::black);
    painter.drawRects(m_rectangles.data(), int(m_rectangles.size()));
    if (!m_shapes.isEmpty())
        painter.drawPath(m_shapes);
    painter.setBrush(Qt::white);
    if (!m_lightRectangles.empty())
        painter.drawRects(m_lightRectangles.data(), int(m_lightRectangles.size()));
    if (!m_lightShapes.isEmpty())
        painter.drawPath(m_lightShapes);
    if (!m_texts.empty()) {
        painter.setPen(Qt::black);
        for (const Text& text : m_texts) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(std::max(1, qRound(text.size)));
            painter.setFont(font);
            const qreal width = QFontMetricsF(font).horizontalAdvance(text.text);
            painter.save();
            painter.translate(text.position);
            painter.rotate(text.rotation);
            const qreal shift = text.alignment == 1 ? 0 : text.alignment == 2 ? -width : -width / 2;
            painter.drawText(QPointF(shift, 0), text.text);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace vorsel
