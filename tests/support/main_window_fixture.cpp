/*
 * Puts up the program's real windows in a temporary folder, drives them with synthetic mouse and
 * key events, and translates between databases and the compact text notation that tests compare.
 * The constructor points process-wide state (the dialog script, the application folder) at the
 * test before the windows are created, and the destructor undoes it after they are gone, so two
 * fixtures must not live at the same time. While a fixture lives, a timer closes dialogs the
 * script did not answer. The notation functions need no window: one set builds and describes XML
 * trees, the other predicts the list lines shown for the same description.
 */
#include "support/main_window_fixture.h"

#include "main_window/application.h"
#include "platform/app_folder.h"
#include "platform/clock.h"
#include "platform/list_box.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <exception>

namespace vorsel::test {

// The window must already have been shown, because windowHandle() is null until a native window
// exists. The widget's centre is translated to window coordinates, and Qt then finds the target
// under that point, so a widget covered by another does not get the click.
void clickThroughWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

void doubleClickThroughWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       widget->mapTo(window, widget->rect().center()));
}

MainWindowFixture::MainWindowFixture()
    : MainWindowFixture(std::nullopt)
{
}

// The explicit std::optional picks the private constructor; passing startUp as it is would select
// this same overload and delegate to itself.
MainWindowFixture::MainWindowFixture(const RealStartUp& startUp)
    : MainWindowFixture(std::optional<RealStartUp>(startUp))
{
}

MainWindowFixture::MainWindowFixture(const std::optional<RealStartUp>& startUp)
{
    DialogScript::reset();
    DialogScript::activate();
    // Must come before createWindows() and show(), so that whatever the program looks up in its
    // folder is found in the temporary one.
    AppFolder::setOverride(m_dir.path());
    m_program = createWindows(*qApp);
    m_guard.setInterval(20);
    // A modal dialog runs its own event loop inside the call that opened it, and the timer keeps
    // firing there. That is how reject() reaches a dialog while the test itself is still stuck in
    // that call. With a 20 ms interval the test goes on almost at once, and m_unexpected keeps the
    // count.
    QObject::connect(&m_guard, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                qWarning("Unscripted message box: %s", qPrintable(box->text()));
                ++m_unexpected;
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                qWarning("Unscripted file dialog: %s", qPrintable(dialog->windowTitle()));
                ++m_unexpected;
                dialog->reject();
            }
        }
    });
    // Started before anything is shown, since the start-up itself may bring up a dialog.
    m_guard.start();
    if (startUp) {
        // The files have to be in place before show(), which reads them. An unset optional writes
        // no file, while a set but empty one writes a file of zero length; a database name without
        // contents thus stands for a file that does not exist.
        if (startUp->settingsIni)
            writeFile(QStringLiteral("settings.ini"), *startUp->settingsIni);
        if (startUp->databaseFile)
            writeFile(startUp->database, *startUp->databaseFile);
        m_program->show(startUp->database.isEmpty() ? QString() : path(startUp->database));
    } else {
        form().show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
}

MainWindowFixture::~MainWindowFixture()
{
    m_guard.stop();
    // Closing would ask the exit question; the fixture only tears the windows down.
    form().hide();
    // The windows are destroyed while the folder override still holds. The temporary folder itself
    // goes later, with the members, after this body has ended.
    m_program.reset();
    DialogScript::reset();
    AppFolder::setOverride(QString());
    Clock::setFixed(QDateTime());
}

// Takes a name relative to the fixture's folder and replaces an earlier file of that name. The
// data is flushed when the local QFile is destroyed on return, so the caller can read the file at
// once.
QString MainWindowFixture::writeFile(const QString& name, const QByteArray& contents)
{
    const QString filePath = path(name);
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(filePath));
    file.write(contents);
    return filePath;
}

// Takes a full path, such as writeFile() returns, not a name in the folder. A file that cannot be
// opened gives the same empty array as an empty file.
QByteArray MainWindowFixture::readFile(const QString& filePath) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void MainWindowFixture::openDatabase(const QString& filePath)
{
    // Queued first, because the open dialog asks for its answer while trigger() is still running.
    DialogScript::queueFileName(filePath);
    trigger(QStringLiteral("N3"));
}

void MainWindowFixture::trigger(const QString& name)
{
    control<QAction>(name)->trigger();
}

QString MainWindowFixture::panel(int index) const
{
    return control<QLabel>(QStringLiteral("StatusPanel%1").arg(index))->text();
}

static QPoint lineCentre(ListBox* list, int row)
{
    QListWidgetItem* line = list->item(row);
    if (!line)
        qFatal("no line %d in %s", row, qPrintable(list->objectName()));
    // Scrolling comes before measuring: visualItemRect() depends on the scroll position and is
    // given in viewport coordinates. Callers that click through the window therefore map the point
    // from the viewport, not from the list.
    list->scrollToItem(line);
    return list->visualItemRect(line).center();
}

void clickLine(ListBox* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, lineCentre(list, row));
}

void doubleClickLine(ListBox* list, int row)
{
    // Through the window, which turns press, release, press, release into a click and a double click as a real
    // mouse does: the first click selects the line.
    QWidget* window = list->window();
    const QPoint centre = list->viewport()->mapTo(window, lineCentre(list, row));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
}

void clickLineThroughWindow(ListBox* list, int row)
{
    QWidget* window = list->window();
    const QPoint centre = list->viewport()->mapTo(window, lineCentre(list, row));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
}

void MainWindowFixture::clickRoom(int row)
{
    clickLine(control<ListBox>(QStringLiteral("ListBox1")), row);
}

void MainWindowFixture::clickItem(int row)
{
    clickLine(control<ListBox>(QStringLiteral("ListBox2")), row);
}

// clear() changes the text by program, so QLineEdit emits textChanged but not textEdited for it;
// typing an empty value sends no key at all. The final comparison stops the test when the field
// refused or altered a character, for instance through a length limit or a validator.
void typeText(QLineEdit* edit, const QString& value)
{
    edit->clear();
    // Key by key with the character as the key's text, so that blanks and non-Latin letters arrive as typed.
    for (const QChar character : value)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character), Qt::NoModifier);
    if (edit->text() != value)
        qFatal("typing into %s gave \"%s\"", qPrintable(edit->objectName()), qPrintable(edit->text()));
}

void MainWindowFixture::typeRoomFields(const QStringList& values)
{
    // value(i) gives an empty string past the end of the list, so a short list clears the
    // remaining fields: {"101", "Hall"} fills Edit1 and Edit2 and empties Edit3 and Edit4.
    for (int i = 0; i < 4; ++i)
        typeText(control<QLineEdit>(QStringLiteral("Edit%1").arg(i + 1)), values.value(i));
}

void MainWindowFixture::typeItemFields(const QStringList& values)
{
    for (int i = 0; i < 4; ++i)
        typeText(control<QLineEdit>(QStringLiteral("Edit%1").arg(i + 5)), values.value(i));
}

static QStringList linesOf(const ListBox* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QStringList MainWindowFixture::roomLines() const
{
    return linesOf(control<ListBox>(QStringLiteral("ListBox1")));
}

QStringList MainWindowFixture::itemLines() const
{
    return linesOf(control<ListBox>(QStringLiteral("ListBox2")));
}

QStringList MainWindowFixture::roomFields() const
{
    QStringList fields;
    for (int i = 1; i <= 4; ++i)
        fields << control<QLineEdit>(QStringLiteral("Edit%1").arg(i))->text();
    return fields;
}

QStringList MainWindowFixture::itemFields() const
{
    QStringList fields;
    for (int i = 5; i <= 8; ++i)
        fields << control<QLineEdit>(QStringLiteral("Edit%1").arg(i))->text();
    return fields;
}

// The script's record of boxes is read, not emptied; m_boxesSeen remembers how far earlier calls
// got. After two boxes and a call, a third box makes the next call return just that one text. This
// relies on the record only growing in between.
QStringList MainWindowFixture::takeBoxTexts()
{
    QStringList texts;
    const auto& boxes = DialogScript::shownBoxes();
    for (int i = m_boxesSeen; i < boxes.size(); ++i)
        texts << boxes.at(i).text;
    m_boxesSeen = boxes.size();
    return texts;
}

void MainWindowFixture::switchToEnglish()
{
    texts().setLanguage(UiLanguage::English);
}

static QString escaped(const QString& value)
{
    return value.toHtmlEscaped();
}

// Element names carry the position, not the inventory number: "101,Class:7,Desk" becomes room1
// with number 101 holding object1 with number 7, and the attributes left out are written empty.
// Item numbering starts again at 1 in each room. The separators cannot be escaped, so a value must
// not contain them.
QByteArray databaseText(const QString& description)
{
    QString xml = QStringLiteral("<baza>");
    // Splitting an empty string yields one empty part, which would become a room with blank
    // attributes; the check keeps the root empty instead.
    if (!description.isEmpty()) {
        const QStringList rooms = description.split(QLatin1Char('|'));
        for (int r = 0; r < rooms.size(); ++r) {
            const QString roomText = rooms.at(r);
            const int colon = roomText.indexOf(QLatin1Char(':'));
            const QStringList attrs = (colon < 0 ? roomText : roomText.left(colon)).split(QLatin1Char(','));
            auto attributes = [](const QStringList& values) {
                static const char* const names[] = {"number", "name", "description", "person"};
                QString text;
                for (int i = 0; i < 4; ++i)
                    text += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(names[i]), escaped(values.value(i)));
                return text;
            };
            // The attributes are inserted last, so a percent sign followed by a digit in a value
            // is not taken for a placeholder.
            xml += QStringLiteral("<room%1%2>").arg(r + 1).arg(attributes(attrs));
            if (colon >= 0) {
                const QStringList items = roomText.mid(colon + 1).split(QLatin1Char(';'));
                for (int i = 0; i < items.size(); ++i)
                    xml += QStringLiteral("<object%1%2/>")
                               .arg(i + 1)
                               .arg(attributes(items.at(i).split(QLatin1Char(','))));
            }
            xml += QStringLiteral("</room%1>").arg(r + 1);
        }
    }
    xml += QStringLiteral("</baza>");
    return xml.toUtf8();
}

// A missing attribute reads as an empty value, just like a blank one, so the list of names
// actually present is compared as well, order included. A room lacking its name gives
// "101,,big,Ivanov[attributes number description person]".
static QString describeElement(const pugi::xml_node& element, const QString& expectedName)
{
    static const char* const names[] = {"number", "name", "description", "person"};
    QStringList values;
    for (const char* name : names)
        values << QString::fromUtf8(element.attribute(name).value());
    QString text = values.join(QLatin1Char(','));

    QStringList present;
    for (const pugi::xml_attribute& attribute : element.attributes())
        present << QString::fromUtf8(attribute.name());
    if (present != QStringList{"number", "name", "description", "person"})
        text += QStringLiteral("[attributes %1]").arg(present.join(QLatin1Char(' ')));
    const QString name = QString::fromUtf8(element.name());
    if (name != expectedName)
        text += QStringLiteral("[named %1]").arg(name);
    return text;
}

static QString describeOther(const pugi::xml_node& node)
{
    return QStringLiteral("[node of kind %1 \"%2\"]").arg(int(node.type())).arg(QString::fromUtf8(node.value()));
}

QString databaseDescription(const InventoryDatabase& database)
{
    if (!database.isLoaded())
        return QStringLiteral("[not loaded]");
    const pugi::xml_node root = database.root();
    QStringList rooms;
    int k = 0;
    for (const pugi::xml_node& room : root.children()) {
        // Nodes of other kinds are counted too, so a room1 standing after a stray node is expected
        // to be room2 and is marked "[named room1]".
        ++k;
        if (room.type() != pugi::node_element) {
            rooms << describeOther(room);
            continue;
        }
        QString text = describeElement(room, QStringLiteral("room%1").arg(k));
        QStringList items;
        int j = 0;
        for (const pugi::xml_node& item : room.children()) {
            ++j;
            if (item.type() != pugi::node_element) {
                items << describeOther(item);
                continue;
            }
            QString itemText = describeElement(item, QStringLiteral("object%1").arg(j));
            if (item.first_child())
                itemText += QStringLiteral("[has children]");
            items << itemText;
        }
        if (!items.isEmpty())
            text += QLatin1Char(':') + items.join(QLatin1Char(';'));
        rooms << text;
    }
    QString description = rooms.join(QLatin1Char('|'));
    if (QString::fromUtf8(root.name()) != QLatin1String("baza"))
        description += QStringLiteral("[root %1]").arg(QString::fromUtf8(root.name()));
    return description;
}

// A parse error becomes part of the returned text, so a failed comparison shows the reason.
QString databaseDescription(const QByteArray& fileContents)
{
    InventoryDatabase database;
    try {
        database.loadFromBuffer(fileContents.toStdString());
    } catch (const std::exception& error) {
        return QStringLiteral("[unreadable: %1]").arg(QString::fromUtf8(error.what()));
    }
    return databaseDescription(database);
}

// The person is left out. "101,Class,big,Ivanov" gives "101 Class (big)" and ",Hall,," gives "Hall
// ()". With a number but no name both blanks remain: "101,,," gives "101", two blanks and "()".
static QString defaultLine(const QString& attributes)
{
    const QStringList values = attributes.split(QLatin1Char(','));
    QString line = values.value(0);
    if (!line.isEmpty())
        line += QLatin1Char(' ');
    line += values.value(1);
    if (!line.isEmpty())
        line += QLatin1Char(' ');
    return line + QLatin1Char('(') + values.value(2) + QLatin1Char(')');
}

static QStringList roomsOf(const QString& description)
{
    return description.isEmpty() ? QStringList() : description.split(QLatin1Char('|'));
}

QStringList defaultRoomLines(const QString& description)
{
    QStringList lines;
    for (const QString& room : roomsOf(description))
        lines << defaultLine(room.section(QLatin1Char(':'), 0, 0));
    return lines;
}

// A room number outside the description gives an empty text, hence no lines, the same as a room
// without items.
QStringList defaultItemLines(const QString& description, int room)
{
    const QString roomText = roomsOf(description).value(room - 1);
    const int colon = roomText.indexOf(QLatin1Char(':'));
    QStringList lines;
    if (colon >= 0) {
        for (const QString& item : roomText.mid(colon + 1).split(QLatin1Char(';')))
            lines << defaultLine(item);
    }
    return lines;
}

} // namespace vorsel::test
