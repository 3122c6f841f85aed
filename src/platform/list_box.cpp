#include "platform/list_box.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

namespace vorsel {

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lines are one text row each; knowing that spares the view measuring every line of a long list.
    setUniformItemSizes(true);
    // A list of a million lines is laid out a part at a time between events, so that the window stays alive.
    setLayoutMode(QListView::Batched);
    setBatchSize(20000);
}

void ListBox::holdLayout()
{
    m_layoutHeld = true;
}

void ListBox::releaseLayout()
{
    if (!m_layoutHeld)
        return;
    m_layoutHeld = false;
    doItemsLayout();
}

void ListBox::doItemsLayout()
{
    if (!m_layoutHeld)
        QListWidget::doItemsLayout();
}

void ListBox::setPlaceholderText(const QString& text)
{
    if (text == m_placeholder)
        return;
    m_placeholder = text;
    setAccessibleDescription(text);
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (m_placeholder.isEmpty() || count() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     m_placeholder);
}

bool ListBox::viewportEvent(QEvent* event)
{
    // A line wider than the list shows whole on hover; one that fits needs no tip.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QListWidgetItem* line = itemAt(help->pos());
        if (line && fontMetrics().horizontalAdvance(line->text()) + 8 > viewport()->width())
            QToolTip::showText(help->globalPos(), line->text(), viewport(), visualItemRect(line));
        else
            QToolTip::hideText();
        event->accept();
        return true;
    }
    return QListWidget::viewportEvent(event);
}

int ListBox::itemIndex() const
{
    // The current row alone is not enough: the view makes the first line current, unselected, when it gets focus.
    const int row = currentRow();
    const QListWidgetItem* line = item(row);
    return line && line->isSelected() ? row : -1;
}

void ListBox::setItemIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

void ListBox::clearLines()
{
    clear();
}

void ListBox::addLine(const QString& text)
{
    addItem(text);
}

// Only the left button picks lines; the others leave the list as it is, as on the desktop.

void ListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // A press begins a click of its own. The release that would have ended an earlier double click may never have
    // come: a double click that opens a window disables this list's window, and a disabled window gets no mouse
    // events. Waiting for it would swallow this click's release.
    m_releaseEndsDoubleClick = false;
    QListWidget::mousePressEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);

    // The release of a double click belongs to the double click, which reports itself.
    if (std::exchange(m_releaseEndsDoubleClick, false))
        return;
    // An empty list has nothing to click; its owner is never asked about a line that cannot exist.
    if (count() > 0 && viewport()->rect().contains(event->position().toPoint()))
        emit userClicked();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
    m_releaseEndsDoubleClick = true;
    emit userDoubleClicked();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // With nothing picked yet, the first arrow key picks the line that has the focus frame, as on the desktop,
    // instead of moving past it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && event->modifiers() == Qt::NoModifier && itemIndex() < 0 && count() > 0) {
        setCurrentRow(currentRow() >= 0 ? currentRow() : 0, QItemSelectionModel::ClearAndSelect);
        event->accept();
        emit userClicked();
        return;
    }
    const int rowBefore = currentRow();
    const int indexBefore = itemIndex();
    QListWidget::keyPressEvent(event);
    if (currentRow() != rowBefore || itemIndex() != indexBefore)
        emit userClicked();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A click on the empty area below the lines keeps the line that is selected.
    if (!index.isValid() && event && dynamic_cast<const QMouseEvent*>(event))
        return QItemSelectionModel::NoUpdate;

    QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // A single-choice list keeps its line when that line is clicked again with Ctrl held: once the user has picked a
    // line, some line stays picked.
    if (index.isValid() && flags.testFlag(QItemSelectionModel::Deselect)) {
        flags &= ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Deselect);
        flags |= QItemSelectionModel::ClearAndSelect;
    }
    return flags;
}

} // namespace vorsel
