#pragma once

#include <QKeySequence>
#include <QLineEdit>
#include <QList>

namespace vorsel {

// The field a keyboard-wedge scanner types into. A code ends with Enter, Tab or a line feed, whichever the scanner
// sends: each ends the code instead of moving the focus or being typed. Keys that move in a list are handed on, so
// that the field can keep the focus while the list is read, and the window's own keys reach the window even where
// the system's keys for text fields would take them (Ctrl+E moves to the line's end on X11).
//
// A code holds at most kMaxCodeLength characters: inventory numbers are far shorter, and a field that had to lay out
// a text of any length on each key would fall behind a scanner. What goes over it is refused and said.
class ScanField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxCodeLength = 100;

    explicit ScanField(QWidget* parent = nullptr);

    // Where Up, Down, PgUp and PgDown go.
    void setListWidget(QWidget* list) { m_list = list; }
    // The window's keys, which the field leaves to the window.
    void setWindowKeys(QList<QKeySequence> keys) { m_windowKeys = std::move(keys); }

    // Whether characters of the code typed since the field was last emptied were refused for its length.
    bool overflowed() const { return m_overflowed; }
    // Empties the field for the next code.
    void takeCode();

signals:
    // A code has ended; text() still holds it.
    void codeEnded();
    // Ctrl+Z: a scan field has nothing of its own to undo, so the key takes the last scan back.
    void undoRequested();
    // The code being typed went over kMaxCodeLength characters; said once a code.
    void codeTooLong();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_list = nullptr;
    QList<QKeySequence> m_windowKeys;
    bool m_overflowed = false;
};

} // namespace vorsel
