/*
 * Sorts key events for a field fed by a scanner: keys that end a code become codeEnded(), undo
 * becomes undoRequested(), list keys go to the list widget, and the rest is typed as usual.
 * event() runs first and settles window shortcuts and Tab before QLineEdit can take them. After
 * codeEnded() the text stays until takeCode() empties the field and rearms the report of a code
 * that is too long.
 */
#include "stocktaking/scan_field.h"

#include <QApplication>
#include <QKeyEvent>

namespace vorsel {

namespace {

bool endsCode(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab, a key of its own.
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    // A line feed comes as its character, or as Ctrl+J from scanners that type control characters as keys.
    const QString text = key->text();
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\t')))
        return true;
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+J does not end a code.
    return key->key() == Qt::Key_J && key->modifiers() == Qt::ControlModifier;
}

bool movesInList(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // With Ctrl held, these keys stay with the field.
        return !(key->modifiers() & Qt::ControlModifier);
    default:
        return false;
    }
}

} // namespace

ScanField::ScanField(QWidget* parent)
    : QLineEdit(parent)
{
    setMaxLength(kMaxCodeLength);
    // QLineEdit emits this when the maximum length refuses input. The flag lets the first refusal
    // through and silences the later ones until takeCode().
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (m_overflowed)
            return;
        m_overflowed = true;
        emit codeTooLong();
    });
}

// Read text() and overflowed() before calling this, since both are reset.
void ScanField::takeCode()
{
    clear();
    m_overflowed = false;
}

bool ScanField::event(QEvent* event)
{
    // Qt asks with ShortcutOverride before it tries shortcuts; a widget that accepts gets the key
    // itself. Returning here keeps QLineEdit from accepting. The keypad flag is dropped so that a
    // keypad key matches a sequence written without it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (m_windowKeys.contains(pressed)) {
            // Not overridden: the window's shortcut takes it.
            event->ignore();
            return true;
        }
    }
    // Tab would move the focus before it reached keyPressEvent.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void ScanField::keyPressEvent(QKeyEvent* event)
{
    if (endsCode(event)) {
        event->accept();
        emit codeEnded();
        return;
    }
    // QLineEdit would otherwise undo its own typing.
    if (event->matches(QKeySequence::Undo)) {
        event->accept();
        emit undoRequested();
        return;
    }
    if (m_list && movesInList(event)) {
        // The list gets a copy, so whether it accepts or ignores the key leaves the original event
        // untouched.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(m_list, &copy);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace vorsel
