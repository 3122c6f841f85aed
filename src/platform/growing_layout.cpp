#include "platform/growing_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include <cmath>

namespace vorsel {

GrowingLayout::GrowingLayout(QWidget* parent, QSize designed)
    : QLayout(parent)
    , m_designed(designed)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

GrowingLayout::~GrowingLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void GrowingLayout::addControl(QWidget* control, Growth growth)
{
    addChildWidget(control);
    m_entries.push_back({new QWidgetItem(control), control->geometry(), growth});
    invalidate();
}

void GrowingLayout::addItem(QLayoutItem* item)
{
    // Items that come without a place of their own stand where they are and keep their size.
    const QRect place = item->widget() ? item->widget()->geometry() : item->geometry();
    m_entries.push_back({item, place, Growth()});
}

int GrowingLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem* GrowingLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_entries[std::size_t(index)].item : nullptr;
}

QLayoutItem* GrowingLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_entries[std::size_t(index)].item;
    m_entries.erase(m_entries.begin() + index);
    return item;
}

void GrowingLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const double wider = std::max(0, rect.width() - m_designed.width());
    const double taller = std::max(0, rect.height() - m_designed.height());
    const auto moved = [](int edge, double share, double growth) { return edge + int(std::lround(share * growth)); };
    for (const Entry& entry : m_entries) {
        const QRect& d = entry.designed;
        // Edges as the pixel after the control, so that shares of a stretch add up without a pixel lost between
        // neighbours.
        const int left = moved(d.left(), entry.growth.left, wider);
        const int right = moved(d.left() + d.width(), entry.growth.right, wider);
        const int top = moved(d.top(), entry.growth.top, taller);
        const int bottom = moved(d.top() + d.height(), entry.growth.bottom, taller);
        const QRect place(rect.left() + left, rect.top() + top, right - left, bottom - top);
        // A widget takes its place exactly, as designed, whatever size it would choose itself.
        if (QWidget* widget = entry.item->widget())
            widget->setGeometry(place);
        else
            entry.item->setGeometry(place);
    }
}

} // namespace vorsel
