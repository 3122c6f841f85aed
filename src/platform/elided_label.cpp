/*
 * Draws its text itself on a single line, shortened to the current width, while text() keeps the
 * whole string. Painting and tooltip use the same computation, so the tip comes just when
 * something is cut away.
 */
#include "platform/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace vorsel {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Counts as handled either way, so a tip set with setToolTip() does not show.
        return true;
    }
    return QLabel::event(event);
}

} // namespace vorsel
