/*
 * Connects a caption row to the live object it names, to read or replace that object's text. The
 * window is found first, then its title, a file dialog or a control inside it, and the result goes
 * to a small functor with one overload for each kind of target. Reading and writing share this one
 * search, so they reach the same object for the same row.
 */
#include "language/caption_targets.h"

#include "about/tform2.h"
#include "language/caption_tables.h"
#include "main_window/tform1.h"
#include "move/tform3.h"
#include "platform/file_dialog.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

namespace vorsel {

namespace {

// Compares run-time object names, not member names. A window pointer that is null is skipped, so
// its rows count as naming nothing.
QWidget* windowNamed(TForm1& form, const QString& name)
{
    // The list type is spelled out because the pointers differ in type and the loop could not
    // deduce a common one.
    for (QWidget* window : std::initializer_list<QWidget*>{&form, form.Form2, form.Form3, form.Form4, form.Form5}) {
        if (window && window->objectName() == name)
            return window;
    }
    return nullptr;
}

FileDialog* dialogNamed(TForm1& form, const QString& name)
{
    for (FileDialog* dialog : {form.OpenDialog1.get(), form.SaveDialog1.get(), form.SaveDialog2.get(),
                               form.SaveDialog3.get(), form.SaveDialog4.get(), form.OpenDialog2.get()}) {
        if (dialog && dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

// A menu and the action that stands for it in its parent menu carry the same name; the menu is the one to caption.
QObject* controlNamed(QWidget* window, const QString& name)
{
    // Keeps the first action, label or button as a fallback while the search goes on, because a
    // menu of the same name may come later and takes precedence. Objects of other kinds with that
    // name are ignored.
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
bool withTarget(TForm1& form, const CaptionRow& row, Use use)
{
    QWidget* window = windowNamed(form, QString::fromLatin1(row.window));
    if (!window)
        return false;
    const QString control = QString::fromLatin1(row.control);
    if (control.isEmpty()) {
        use(window);
        return true;
    }
    // File dialogs are members of the main form, so they are looked up only for its rows, ahead of
    // the child search.
    if (FileDialog* dialog = window == &form ? dialogNamed(form, control) : nullptr) {
        use(dialog);
        return true;
    }
    QObject* object = controlNamed(window, control);
    // A null object fails every cast, so nothing runs and the result is false. controlNamed()
    // returns only these four kinds, so a non-null object has always matched a branch.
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

// Holds a pointer because withTarget() takes the functor by value: the copy must still write into
// the caller's string.
struct CaptionReader
{
    QString* caption;
    void operator()(QWidget* window) const { *caption = window->windowTitle(); }
    void operator()(FileDialog* dialog) const { *caption = dialog->title(); }
    void operator()(QMenu* menu) const { *caption = menu->title(); }
    void operator()(QAction* action) const { *caption = action->text(); }
    void operator()(QLabel* label) const { *caption = label->text(); }
    void operator()(QAbstractButton* button) const { *caption = button->text(); }
};

// The exact pointer type picks the overload. Without the one for QMenu, a menu would fall to
// QWidget and get a window title instead of its caption.
struct CaptionWriter
{
    QString caption;
    void operator()(QWidget* window) const { window->setWindowTitle(caption); }
    void operator()(FileDialog* dialog) const { dialog->setTitle(caption); }
    void operator()(QMenu* menu) const { menu->setTitle(caption); }
    void operator()(QAction* action) const { action->setText(caption); }
    void operator()(QLabel* label) const { label->setText(caption); }
    void operator()(QAbstractButton* button) const { button->setText(caption); }
};

} // namespace

// Returns the text with its ampersands, as the rows store it. A row that names nothing gives an
// empty string, the same as an empty caption.
QString currentCaption(TForm1& form, const CaptionRow& row)
{
    QString caption;
    withTarget(form, row, CaptionReader{&caption});
    return caption;
}

bool setCaption(TForm1& form, const CaptionRow& row, UiLanguage language)
{
    // Any value but Russian takes the English column, whereas LabelTexts::of() falls back to
    // Russian.
    const char* text = language == UiLanguage::Russian ? row.russian : row.english;
    return withTarget(form, row, CaptionWriter{QString::fromUtf8(text)});
}

} // namespace vorsel
