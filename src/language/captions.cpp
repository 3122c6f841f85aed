/*
 * Connects the rows of the caption table with the live widgets of one window. Reading and writing
 * share one route: withTarget checks that the row belongs to the window, controlNamed finds the
 * object, and a small functor reads or sets the property that holds the caption for that kind.
 * applyCaptions sends the whole table down this route and then sets the accessible names, which
 * are searched for separately among widgets only.
 */
#include "language/captions.h"

#include "platform/accessibility.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <cstring>

namespace vorsel {

namespace {

// A menu and the action that stands for it in its parent menu carry the same name; the menu is the one to caption.
QObject* controlNamed(QWidget* window, const QString& name)
{
    // A menu ends the search at once, while the first action, label or button is only remembered,
    // because a menu of the same name may still follow in the list.
    QObject* found = nullptr;
    for (QObject* object : window->findChildren<QObject*>(name)) {
        if (qobject_cast<QMenu*>(object))
            return object;
        if (!found
            && (qobject_cast<QAction*>(object) || qobject_cast<QLabel*>(object)
                || qobject_cast<QAbstractButton*>(object)))
            found = object;
    }
    return found;
}

// Runs `use` on whatever the row names, as one of the caption-carrying kinds; false when it names nothing.
template<typename Use>
bool withTarget(QWidget* window, const CaptionRow& row, Use use)
{
    if (!window || window->objectName() != QLatin1String(row.window))
        return false;
    // An empty control name stands for the window itself, so its title is the caption.
    const QString control = QString::fromLatin1(row.control);
    if (control.isEmpty()) {
        use(window);
        return true;
    }
    QObject* object = controlNamed(window, control);
    // Each cast hands `use` a typed pointer, so overload resolution picks the matching property.
    // controlNamed returns one of these four kinds or null, hence a non-null object means `use`
    // has run.
    if (auto* menu = qobject_cast<QMenu*>(object))
        use(menu);
    else if (auto* action = qobject_cast<QAction*>(object))
        use(action);
    else if (auto* label = qobject_cast<QLabel*>(object))
        use(label);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        use(button);
    return object != nullptr;
}

struct CaptionReader
{
    // Not owned; it must outlive the withTarget call that writes through it.
    QString* caption;
    void operator()(QWidget* window) const { *caption = window->windowTitle(); }
    void operator()(QMenu* menu) const { *caption = menu->title(); }
    void operator()(QAction* action) const { *caption = action->text(); }
    void operator()(QLabel* label) const { *caption = label->text(); }
    void operator()(QAbstractButton* button) const { *caption = button->text(); }
};

struct CaptionWriter
{
    QString caption;
    void operator()(QWidget* window) const { window->setWindowTitle(caption); }
    void operator()(QMenu* menu) const { menu->setTitle(caption); }
    void operator()(QAction* action) const { action->setText(caption); }
    void operator()(QLabel* label) const { label->setText(caption); }
    void operator()(QAbstractButton* button) const { button->setText(caption); }
};

} // namespace

QString currentCaption(QWidget* window, const CaptionRow& row)
{
    QString caption;
    withTarget(window, row, CaptionReader{&caption});
    return caption;
}

bool setCaption(QWidget* window, const CaptionRow& row, UiLanguage language)
{
    // Any language other than Russian gets the English text.
    const char* text = language == UiLanguage::Russian ? row.russian : row.english;
    return withTarget(window, row, CaptionWriter{QString::fromUtf8(text)});
}

void applyCaptions(QWidget* window, UiLanguage language)
{
    // Rows of other windows fail withTarget's name check and change nothing, so the result can be
    // ignored.
    for (const CaptionRow& row : captionRows())
        setCaption(window, row, language);
    applyAccessibleNames(window, language);
}

QString captionText(const char* window, const char* control, UiLanguage language)
{
    // The first matching row wins, and strcmp needs both names to be non-null.
    for (const CaptionRow& row : captionRows()) {
        if (std::strcmp(row.window, window) == 0 && std::strcmp(row.control, control) == 0)
            return QString::fromUtf8(language == UiLanguage::Russian ? row.russian : row.english);
    }
    return QString();
}

void applyAccessibleNames(QWidget* window, UiLanguage language)
{
    if (!window)
        return;
    for (const CaptionRow& row : accessibleNameRows()) {
        if (window->objectName() != QLatin1String(row.window))
            continue;
        // A window's controls may share a name with the window's menu actions; the widget is the one a reader meets.
        for (QWidget* control : window->findChildren<QWidget*>(QString::fromLatin1(row.control)))
            control->setAccessibleName(QString::fromUtf8(language == UiLanguage::Russian ? row.russian : row.english));
    }
}

} // namespace vorsel
