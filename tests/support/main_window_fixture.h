#pragma once

#include "document/session.h"
#include "language/texts.h"
#include "main_window/application.h"
#include "main_window/tform1.h"
#include "options/options.h"
#include "platform/message_box.h"

#include <QApplication>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

class QLineEdit;

namespace vorsel {
class ListBox;
}

namespace vorsel::test {

// Russian texts stand in the sources as UTF-8.
inline QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// The child of `parent` (a window) that carries `name` as its object name; the test stops when there is none, since
// every control the tests reach has one.
template<typename T = QWidget>
T* named(const QObject* parent, const QString& name)
{
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// The top-level window that carries `name` as its object name ("Form1" ... "Form5").
template<typename T = QWidget>
T* topLevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) {
            if (T* window = qobject_cast<T*>(widget))
                return window;
        }
    }
    qFatal("no window named %s", qPrintable(name));
    return nullptr;
}

// Clicks the middle of `widget` through its window's window-system handle, as a person's click arrives: a window that
// a modal window blocks, or that is disabled, never gets it.
void clickThroughWindow(QWidget* widget);
void doubleClickThroughWindow(QWidget* widget);

// Brings the main window up through the application's own start-up: FormShow reads settings.ini from the fixture's
// folder, holding `settingsIni`, or no file at all when it is empty, and shows the welcome window when it says so.
struct RealStartUp
{
    std::optional<QByteArray> settingsIni;
    // A name in the fixture's folder given as the command line's FILE, holding `databaseFile` unless that is empty.
    QString database = {};
    std::optional<QByteArray> databaseFile = {};
};

// Types into a field key by key, with each character as the key's text, replacing what it held.
void typeText(QLineEdit* edit, const QString& value);
// Clicks, or double-clicks, a line of a list with the mouse (row must exist). The double click goes through the
// list's window, which must be exposed.
void clickLine(ListBox* list, int row);
void doubleClickLine(ListBox* list, int row);
// Clicks a line through the list's window, as the window system delivers a person's click (row must exist).
void clickLineThroughWindow(ListBox* list, int row);

// A real main window (with its four sibling windows) working in a temporary application folder. Message boxes and
// file dialogs must be scripted through DialogScript; one that appears unscripted is closed at once and counted,
// so a test that forgets to script it fails instead of hanging.
class MainWindowFixture
{
public:
    // The main window shown with every option as designed, in Russian, without the start-up and its welcome window.
    MainWindowFixture();
    explicit MainWindowFixture(const RealStartUp& startUp);
    ~MainWindowFixture();

    TForm1& form() { return m_program->mainWindow(); }
    TForm1* operator->() { return &m_program->mainWindow(); }
    Program& program() { return *m_program; }
    Session& session() { return m_program->session(); }
    InventoryDatabase& database() { return m_program->session().database(); }
    Options& options() { return m_program->options(); }
    Texts& texts() { return m_program->texts(); }

    // A control of the main window, or of the window named `window`, found by its object name.
    template<typename T = QWidget>
    T* control(const QString& name) const
    {
        return named<T>(&m_program->mainWindow(), name);
    }
    template<typename T = QWidget>
    T* control(const QString& window, const QString& name) const
    {
        return named<T>(this->window(window), name);
    }
    // One of this fixture's windows, by its object name ("Form1" ... "Form5").
    template<typename T = QWidget>
    T* window(const QString& name) const
    {
        T* found = qobject_cast<T*>(m_program->window(name));
        if (!found)
            qFatal("no window named %s", qPrintable(name));
        return found;
    }
    // Triggers the main window's menu item `name` as a click on it does.
    void trigger(const QString& name);

    QString folder() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& contents);
    QByteArray readFile(const QString& path) const;

    // Opens the file through the menu item, as a user does, answering the open dialog with `path`.
    void openDatabase(const QString& path);
    // Clicks a line of the room or item list with the mouse (row must exist).
    void clickRoom(int row);
    void clickItem(int row);

    // Types into the room fields Edit1-Edit4 or the item fields Edit5-Edit8 key by key, replacing what they held.
    void typeRoomFields(const QStringList& values);
    void typeItemFields(const QStringList& values);

    QStringList roomLines() const;
    QStringList itemLines() const;
    QString panel(int index) const;
    QStringList roomFields() const;
    QStringList itemFields() const;

    // Texts of the message boxes shown since the last call, in order.
    QStringList takeBoxTexts();
    int unexpectedDialogs() const { return m_unexpected; }

    // Switches the interface to English, as the menu item English1 does.
    void switchToEnglish();

private:
    explicit MainWindowFixture(const std::optional<RealStartUp>& startUp);

    QTemporaryDir m_dir;
    std::unique_ptr<Program> m_program;
    QTimer m_guard;
    int m_unexpected = 0;
    int m_boxesSeen = 0;
};

// "<baza>...</baza>" text from a compact description: rooms separated by '|', each "number,name,description,person"
// followed by its items after ':' separated by ';', e.g. "101,Class,big,Ivanov:7,Desk,oak,Smith;8,Chair,,".
QByteArray databaseText(const QString& description);

// The reverse of databaseText(): the tree in the same notation. Whatever a file written by this program never holds
// is spelled out in square brackets, so that a comparison shows it: an element name out of sequence, attributes
// missing, added or out of the order number, name, description, person, and nodes of other kinds.
QString databaseDescription(const InventoryDatabase& database);
// The same for a file's contents, parsed into a tree of its own.
QString databaseDescription(const QByteArray& fileContents);

// The lines the designed show-flags (number, name, description) give to the rooms of a description, or to the items
// of its room `room` (counted from 1).
QStringList defaultRoomLines(const QString& description);
QStringList defaultItemLines(const QString& description, int room);

} // namespace vorsel::test
