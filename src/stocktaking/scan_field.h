#pragma once

#include <QLineEdit>

namespace vorsel {

// The field a keyboard-wedge scanner types into. A code ends with Enter, Tab or a line feed, whichever the scanner
// sends: each ends the code instead of moving the focus or being typed. Keys that move in a list are handed on, so
// that the field can keep the focus while the list is read.
class ScanField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ScanField(QWidget* parent = nullptr);

    // Where Up, Down, PgUp and PgDown go.
    void setListWidget(QWidget* list) { m_list = list; }

signals:
    // A code has ended; text() still holds it.
    void codeEnded();
    // Ctrl+Z: a scan field has nothing of its own to undo, so the key takes the last scan back.
    void undoRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_list = nullptr;
};

} // namespace vorsel
