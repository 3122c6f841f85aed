#pragma once

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace vorsel {

enum class Symbology { Code128, Qr };

// Why a code could not be made for a text.
enum class SymbolStatus {
    Ok,
    Empty, // nothing to encode
    UnsupportedCharacters, // Code 128: anything but printable ASCII, which scanners type back unchanged
    TooLong, // more than the symbology holds
};

// One encoded code as libzint's vector output gives it, kept as plain shapes in zint's own units so that it can be
// painted at any size as vectors. The quiet zone around the code is not part of it.
class BarcodeSymbol
{
public:
    struct Text
    {
        QPointF position; // the baseline point that `alignment` refers to
        qreal size = 0; // font size in the symbol's units
        int alignment = 0; // 0 centre, 1 left, 2 right
        int rotation = 0; // degrees
        QString text;
    };

    // Encodes `text` (exactly as given, nothing added or trimmed). Never throws for a text it cannot hold: the
    // status says why, and the symbol is empty.
    static BarcodeSymbol encode(Symbology symbology, const QString& text);

    SymbolStatus status() const { return m_status; }
    bool isValid() const { return m_status == SymbolStatus::Ok; }
    Symbology symbology() const { return m_symbology; }
    // Modules across and rows down (one row for Code 128), without quiet zone.
    int modulesWide() const { return m_modulesWide; }
    int modulesHigh() const { return m_modulesHigh; }
    // The extent of the vector output in its units.
    QSizeF size() const { return m_size; }

    // The number of dark rectangles, for callers that weigh the cost of painting.
    std::size_t rectangleCount() const { return m_rectangles.size(); }

    // Paints the symbol as vector shapes filling `target` (Code 128 is stretched to it, a QR code keeps its square
    // and is centred). The painter's pen and brush are restored afterwards.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    Symbology m_symbology = Symbology::Code128;
    SymbolStatus m_status = SymbolStatus::Empty;
    int m_modulesWide = 0;
    int m_modulesHigh = 0;
    QSizeF m_size;
    std::vector<QRectF> m_rectangles; // dark
    std::vector<QRectF> m_lightRectangles;
    QPainterPath m_shapes; // hexagons and discs, dark
    QPainterPath m_lightShapes;
    std::vector<Text> m_texts;
};

} // namespace vorsel
