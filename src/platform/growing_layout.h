#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>

#include <vector>

namespace vorsel {

// How far each edge of a control moves when its window is larger than designed: a share of the extra width for the
// left and right edges, of the extra height for the top and bottom ones. {0, 0, 0, 0} keeps the control where it was
// designed; {0, 1, 0, 1} stretches it with the window; {1, 1, 1, 1} keeps it at the bottom right corner.
struct Growth
{
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// A layout for a window designed at fixed pixel positions that may be made larger: at its designed size, which is
// also its smallest, every control stands where it was designed; when the window grows, each control's edges move by
// their shares of the growth. Nothing here decides what grows; the window says it for each control.
class GrowingLayout : public QLayout
{
public:
    GrowingLayout(QWidget* parent, QSize designed);
    ~GrowingLayout() override;

    // Takes `control` (a child of the layout's widget) with its present geometry as its designed place.
    void addControl(QWidget* control, Growth growth);

    QSize sizeHint() const override { return m_designed; }
    QSize minimumSize() const override { return m_designed; }
    void setGeometry(const QRect& rect) override;
    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

private:
    struct Entry
    {
        QLayoutItem* item;
        QRect designed;
        Growth growth;
    };
    QSize m_designed;
    std::vector<Entry> m_entries;
};

} // namespace vorsel
