/*
 * Handles ampersand marks in captions, gives windows an Escape key and focused buttons an Enter
 * key, and tells screen readers what windows and result labels are. Enter works through one event
 * filter on the application, the screen reader roles through one accessibility factory. The
 * factory knows an announcer by a dynamic property, which has to be set before the widget's
 * interface is first asked for, since Qt keeps the interface once it is made.
 */
#include "platform/accessibility.h"

#include "platform/event_handlers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace vorsel {

QString withoutMnemonic(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // Skips the mark and takes the character after it as it is: "&Open" gives "Open", "&&"
            // gives "&". A mark at the very end is dropped.
            ++i;
            if (i == caption.size())
                break;
        }
        shown.append(caption.at(i));
    }
    return shown;
}

QChar mnemonicOf(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        // Steps over both halves of a doubled ampersand. In "R&&D &x" the second half would
        // otherwise count as a mark for D; this way the result is x.
        ++i;
    }
    return QChar();
}

QString escapeMnemonics(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void closeOnEscape(QWidget* window, std::function<void()> close)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    shortcut->setObjectName(QStringLiteral("EscapeShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connectHandler(shortcut, &QShortcut::activated, window, std::move(close));
}

namespace {

class EnterPressesButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries the keypad modifier, which the test for no modifiers below
        // would otherwise refuse.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        // A dialog would otherwise press its default button, whichever button has the focus. A held key presses once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void pressFocusedButtonsOnEnter(QCoreApplication* application)
{
    // The filter is found by its name among the application's direct children. It is destroyed
    // with the application, so a new application gets a filter of its own.
    if (!application
        || application->findChild<QObject*>(QStringLiteral("EnterPressesButton"), Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new EnterPressesButton(application);
    filter->setObjectName(QStringLiteral("EnterPressesButton"));
    application->installEventFilter(filter);
}

namespace {

const char kAnnouncer[] = "vorselAnnouncer";

QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Tested before the class name, because an announcer may be a plain Qt label, which the test
    // for Qt's own classes would turn away.
    if (widget->property(kAnnouncer).toBool())
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    // Only the program's own classes: Qt's own widgets keep the interfaces Qt gives them. The factory is asked for
    // the most derived class first.
    if (className.startsWith(QLatin1Char('Q')))
        return nullptr;
    // Child widgets and dialogs get nullptr too, which lets Qt go on to the interface it has for
    // their base class.
    if (!widget->isWindow() || qobject_cast<QDialog*>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void reportWindowsAsWindows()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(windowInterface);
}

void makeAnnouncer(QWidget* label)
{
    label->setProperty(kAnnouncer, true);
}

void announce(QWidget* announcer, const QString& text)
{
    if (!announcer)
        return;
    // The name changes (and says so to the reader), then the alert makes it read out where the focus is elsewhere.
    announcer->setAccessibleName(text);
    QAccessibleEvent alert(announcer, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace vorsel
