#pragma once

#include <QListWidget>

namespace vorsel {

// A list box whose click event fires on user actions only: a mouse click (also on the selected line or below the
// last line) or a keyboard move of the selection. Filling it or selecting from code fires nothing.
class ListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    int itemIndex() const; // selected line, -1 when none
    void setItemIndex(int index); // from code: no event
    void clearLines(); // from code: no event
    void addLine(const QString& text);
    // While held, the list does not lay its lines out, and shows none: each change to a long list would otherwise lay
    // out every line again, so lines added or removed a part at a time cost as much as all of them at once.
    // Releasing lays the lines out.
    void holdLayout();
    void releaseLayout();

    void doItemsLayout() override;

    // A text the list shows, greyed, while it has no lines (a search that found nothing says so); empty for none. A
    // screen reader hears it as the list's description.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholder; }

signals:
    void userClicked();
    void userDoubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

    bool m_releaseEndsDoubleClick = false;
    bool m_layoutHeld = false;
    QString m_placeholder;
};

} // namespace vorsel
