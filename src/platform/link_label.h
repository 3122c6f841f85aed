#pragma once

#include <QLabel>

namespace vorsel {

// A label that shows a link: its text in navy, the hand cursor over it, and a click (a left button pressed and
// released over it) reported as clicked(). Tab reaches it too, underlined while it has the focus, and Enter, Return
// or Space on it is a click.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace vorsel
