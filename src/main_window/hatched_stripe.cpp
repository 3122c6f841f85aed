/*
 * Draws a pale yellow field, lays diagonal hatching over it and outlines it, anew at each paint
 * event.
 */
#include "main_window/hatched_stripe.h"

#include <QPainter>

namespace vorsel {

HatchedStripe::HatchedStripe(QWidget* parent)
    : QFrame(parent)
{
}

void HatchedStripe::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 210));
    painter.fillRect(rect(), QBrush(QColor(230, 190, 0), Qt::BDiagPattern));
    painter.setPen(QColor(200, 160, 0));
    // A one-pixel outline reaches one pixel past the given width and height, so without the -1 its
    // right and bottom sides would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vorsel
