// Every window and dialog of the program, brought up as a person brings it up, as a screen reader meets it: walked
// through QAccessible from the window down, whatever its controls are. The window says it is a window or a dialog;
// every control a person works with has a name; in a dialog every button, box and labelled field has its Alt key,
// none twice. Found, not listed: a control added to any window later is walked too.

#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "csv/csv_export.h"
#include "platform/background_work.h"
#include "platform/list_box.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Two rooms parted by "|": room 101 holds items 7 and 8, parted by ";", and room 102 holds none.
// Other steps lean on these numbers: the scans of 7 and 8 must hit, 999 must miss, and the row
// added for the import uses room 103 and item 9. Change them together.
const char kSchool[] = "101,Класс,большой,Иванов:7,Стол,дуб,Смирнов;8,Стул,,|102,Зал,,";

// The roles whose nodes must have a name. A node of a role left out here is passed over without a
// check, though its children are still visited, so a new kind of control has to be added to this
// list before it is tested.
bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Class and object name, for failure messages. An accessible node need not stand for a QObject, so
// a null object gives "?" and an empty name.
QString describe(QAccessibleInterface* node)
{
    const QObject* object = node->object();
    return QStringLiteral("%1 %2").arg(object ? object->metaObject()->className() : "?",
                                       object ? object->objectName() : QString());
}

// What a screen reader finds wrong in one window.
class Walk
{
public:
    // The whole walk runs in the constructor, so problems is complete once the object exists. A
    // message box does not count as a dialog here: its controls need names, but their Alt keys are
    // not checked. A window with no accessible interface gets NoRole, which is reported as a wrong
    // role, and nothing below it is visited.
    explicit Walk(QWidget* window)
        : m_window(window)
        , m_dialog(qobject_cast<QDialog*>(window) && !qobject_cast<QMessageBox*>(window))
    {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
        const QAccessible::Role role = root ? root->role() : QAccessible::NoRole;
        if (role != QAccessible::Window && role != QAccessible::Dialog && role != QAccessible::AlertMessage)
            problem(QStringLiteral("the window reports role %1").arg(int(role)));
        if (root)
            visit(root);
    }

    QStringList problems;

private:
    void problem(const QString& what) { problems << m_window->objectName() + QStringLiteral(": ") + what; }

    // Goes depth first. A child that is invisible, or whose object name starts with "qt_", is
    // dropped along with everything under it, while a plain container is only passed through on
    // the way to its children.
    void visit(QAccessibleInterface* node)
    {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child || child->state().invisible)
                continue;
            // Qt's own inner parts (a spin box's field, a scroll area's corner) are named by what holds them.
            if (child->object() && child->object()->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QAccessible::Role role = child->role();
            if (interactive(role))
                check(child, role);
            // The lines of a list or a table are its content, not its controls.
            if (role != QAccessible::List && role != QAccessible::Table && role != QAccessible::Tree
                && role != QAccessible::ComboBox)
                visit(child);
        }
    }

    // Checks the name in any window, then the Alt key in dialogs only. Keys are gathered in m_keys
    // as the walk goes, so a clash is reported at the second control met, and the first keeps the
    // key.
    void check(QAccessibleInterface* node, QAccessible::Role role)
    {
        // A label's name fills in for a control that has none of its own. For a combo box it
        // replaces the name even when there is one, since that may be just the current entry.
        QString name = node->text(QAccessible::Name);
        bool labelled = false;
        for (const auto& [label, relation] : node->relations(QAccessible::Label)) {
            labelled = true;
            if (name.isEmpty() || role == QAccessible::ComboBox)
                name = label->text(QAccessible::Name);
        }
        if (name.trimmed().isEmpty())
            problem(describe(node) + QStringLiteral(" has no name"));
        if (!m_dialog)
            return;
        // Buttons, check boxes and radio buttons carry their own key, so they must have one.
        // Anything else is reached through its label: a list without a label is let off, a
        // labelled field is not.
        const bool pressed
            = role == QAccessible::PushButton || role == QAccessible::CheckBox || role == QAccessible::RadioButton;
        if (!pressed && !labelled)
            return;
        // A combo box reports the key that opens its list as its own; the Alt key that reaches it is its label's.
        QString key = node->text(QAccessible::Accelerator).toLower();
        // Starts again from nothing, because only a QLabel whose buddy is this combo box moves the
        // focus to it by Alt key. A label related in some other way does not count, and a combo
        // box without a buddy label needs no key.
        if (role == QAccessible::ComboBox) {
            key.clear();
            labelled = false;
            for (const auto& [label, relation] : node->relations(QAccessible::Label)) {
                const auto* text = qobject_cast<const QLabel*>(label->object());
                if (text && text->buddy() == node->object()) {
                    labelled = true;
                    // Lower case native text, the same form as the accelerator above, so that the
                    // two can clash: "&Room" gives "alt+r", as a button "&Remove" would.
                    key = QKeySequence::mnemonic(text->text()).toString(QKeySequence::NativeText).toLower();
                }
            }
            if (!labelled)
                return;
        }
        if (key.isEmpty()) {
            problem(describe(node) + QStringLiteral(" \"") + name + QStringLiteral("\" has no Alt key"));
        } else if (m_keys.contains(key) && m_keys.value(key) != node->object()) {
            // Names the control that took the key first. The same object met again is no clash
            // with itself.
            problem(describe(node) + QStringLiteral(" shares ") + key + QStringLiteral(" with ")
                    + m_keys.value(key)->objectName());
        } else {
            m_keys.insert(key, node->object());
        }
    }

    QWidget* m_window;
    bool m_dialog;
    // Alt key to the control that holds it. It lives as long as one Walk, so two windows may use
    // the same letter.
    QHash<QString, QObject*> m_keys;
};

// Walks every window as it comes on screen, and the ones already there on request.
class Walker : public QObject
{
public:
    // A filter on the application object sees events for every object in the main thread before
    // their receivers do, so a window need not be known in advance to be walked.
    Walker() { qApp->installEventFilter(this); }
    ~Walker() override { qApp->removeEventFilter(this); }

    // Catches windows shown before the filter was installed, such as the main window. Windows
    // already walked on showing are walked again in their present state, which matters where a
    // control appeared later, as after the click on CheckBox1 in the search window.
    void walkShown()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
                walk(window);
        }
    }

    QStringList problems;
    // Object names, so a window walked twice counts once when the test compares the size.
    QSet<QString> walked;

protected:
    // Only looks on: it returns false, so the event goes on to its receiver. Child widgets get
    // Show events too, hence the isWindow test; popups and tooltips are left out, as in walkShown.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip)
                walk(widget);
        }
        return false;
    }

private:
    void walk(QWidget* window)
    {
        walked.insert(window->objectName());
        problems += Walk(window).problems;
    }
};

enum class Bring {
    Main,
    About,
    Move,
    Search,
    SearchInOneRoom,
    Welcome,
    Help,
    Stocktake,
    AddOnTheSpot,
    StocktakeList,
    PrintOptions,
    Labels,
    ImportPreview,
    WholeText,
    Progress,
};

// Dialog steps and file names are queued before the action that calls for them. Windows that are
// closed again in here are gone by the time walkShown runs, so they are walked only through the
// Show event, and the Walker must exist before this is called.
void bringUp(MainWindowFixture& f, Bring what)
{
    const auto closing = [](const char* name) {
        DialogScript::queueDialogStep(QString::fromLatin1(name), [](QDialog& dialog) { dialog.reject(); });
    };
    switch (what) {
    // The fixture has already brought these up.
    case Bring::Main:
    case Bring::Welcome:
        break;
    case Bring::About:
        f.trigger(QStringLiteral("N18"));
        break;
    case Bring::Move:
        doubleClickLine(f.control<ListBox>("ListBox1"), 0);
        break;
    case Bring::Search:
        openSearch(f, f.control<QAction>("N6"));
        break;
    case Bring::SearchInOneRoom:
        openSearch(f, f.control<QAction>("N6"));
        clickThroughWindow(f.control<QCheckBox>("Form4", "CheckBox1"));
        break;
    case Bring::Help:
        f.trigger(QStringLiteral("N14"));
        break;
    case Bring::Stocktake:
    case Bring::AddOnTheSpot:
        DialogScript::queueDialogStep(QStringLiteral("StocktakeStartDialog"), [](QDialog& dialog) { dialog.accept(); });
        f.trigger(QStringLiteral("N44"));
        // No item in kSchool has the number 999, so the scan finds nothing and the item can be
        // added from AddHereButton.
        if (what == Bring::AddOnTheSpot) {
            auto* scan = f.control<QLineEdit>("Form6", "ScanEdit");
            QTest::keyClicks(scan, QStringLiteral("999"));
            QTest::keyClick(scan, Qt::Key_Return);
            closing("AddItemDialog");
            f.control<QPushButton>("Form6", "AddHereButton")->click();
        }
        break;
    case Bring::StocktakeList:
        // A stocktake begun and left, so that the list has a line to show.
        DialogScript::queueDialogStep(QStringLiteral("StocktakeStartDialog"), [](QDialog& dialog) { dialog.accept(); });
        f.trigger(QStringLiteral("N44"));
        f.window("Form6")->close();
        closing("StocktakeListDialog");
        f.trigger(QStringLiteral("N45"));
        break;
    case Bring::PrintOptions:
        closing("PrintOptions");
        f.trigger(QStringLiteral("N32"));
        break;
    case Bring::Labels:
        closing("LabelOptions");
        f.trigger(QStringLiteral("N41"));
        break;
    case Bring::ImportPreview:
        // The file is the open database's own export behind a UTF-8 byte order mark, plus one row
        // with a new room, 103, and a new item, 9.
        DialogScript::queueFileName(
            f.writeFile(QStringLiteral("new.csv"),
                        QByteArray("\xEF\xBB\xBF")
                            + csvText(f.database(), CsvLanguage::Russian).append("103;Зал;;;9;Мяч;;\r\n").c_str()));
        closing("ImportPreview");
        f.trigger(QStringLiteral("N35"));
        break;
    case Bring::WholeText:
        // Edit7 shows the chosen item, so a room and then an item are picked first. F4 in that
        // field opens the whole text.
        f.clickRoom(0);
        f.clickItem(0);
        closing("WholeTextDialog");
        f.control<QLineEdit>("Edit7")->setFocus();
        QTest::keyClick(f.control<QLineEdit>("Edit7"), Qt::Key_F4);
        break;
    case Bring::Progress:
        // An empty step: the window is left to run its course. The step still has to be used up,
        // or the test's check of pendingDialogSteps fails, which shows that the window did appear.
        DialogScript::queueDialogStep(QString::fromLatin1(kProgressWindowName), [](QDialog&) {});
        f.trigger(QStringLiteral("N10"));
        break;
    }
}

} // namespace

// Lets a Bring travel through a test data column. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Bring)

class AccessibleWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void everyControlSpeaks_data();
    void everyControlSpeaks();
    void scanResultIsAnnounced();
};

void AccessibleWindowsTest::everyControlSpeaks_data()
{
    QTest::addColumn<Bring>("what");
    QTest::addColumn<bool>("english");
    const std::pair<const char*, Bring> rows[] = {
        {"main", Bring::Main},
        {"About", Bring::About},
        {"move", Bring::Move},
        {"search", Bring::Search},
        {"search in one room", Bring::SearchInOneRoom},
        {"welcome", Bring::Welcome},
        {"guide", Bring::Help},
        {"stocktake", Bring::Stocktake},
        {"add on the spot", Bring::AddOnTheSpot},
        {"kept stocktakes", Bring::StocktakeList},
        {"print options", Bring::PrintOptions},
        {"labels", Bring::Labels},
        {"import preview", Bring::ImportPreview},
        {"whole description", Bring::WholeText},
        {"progress", Bring::Progress},
    };
    // Each window is tested in both languages: "labels" runs in Russian and "labels, English" in
    // English, 30 rows from the 15 entries.
    for (const auto& [name, what] : rows) {
        QTest::newRow(name) << what << false;
        QTest::newRow(qPrintable(QString::fromLatin1(name) + QStringLiteral(", English"))) << what << true;
    }
}

// Language and database are set before the Walker exists, so only what bringUp shows is caught by
// event. The welcome window is walked as a real start-up leaves it, with no database opened by the
// test.
void AccessibleWindowsTest::everyControlSpeaks()
{
    QFETCH(Bring, what);
    QFETCH(bool, english);
    std::unique_ptr<MainWindowFixture> fixture = what == Bring::Welcome
        ? std::make_unique<MainWindowFixture>(RealStartUp{})
        : std::make_unique<MainWindowFixture>();
    MainWindowFixture& f = *fixture;
    if (english)
        f.switchToEnglish();
    if (what != Bring::Welcome)
        f.openDatabase(f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kSchool))));
    Walker walker;
    bringUp(f, what);
    walker.walkShown();
    // Guards against an empty success: with no window walked there would be no problems either.
    // Apart from the main window alone, at least two different names are expected, the main window
    // and the one brought up.
    QVERIFY2(walker.walked.size() >= (what == Bring::Main ? 1 : 2),
             qPrintable(QStringList(walker.walked.values()).join(QLatin1Char(' '))));
    QVERIFY2(walker.problems.isEmpty(), qPrintable(walker.problems.join(QLatin1Char('\n'))));
    // A step left over means that a dialog the row relies on never came up.
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void AccessibleWindowsTest::scanResultIsAnnounced()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kSchool))));
    DialogScript::queueDialogStep(QStringLiteral("StocktakeStartDialog"), [](QDialog& dialog) { dialog.accept(); });
    f.trigger(QStringLiteral("N44"));
    auto* scan = f.control<QLineEdit>("Form6", "ScanEdit");
    QTest::keyClicks(scan, QStringLiteral("7"));
    QTest::keyClick(scan, Qt::Key_Return);
    auto* message = f.control<QLabel>("Form6", "MessageLabel");
    QVERIFY(message->text().contains(ru("найден")));
    // Met by a screen reader as an alert that says what the line says, read out while the focus stays in the scan
    // field. (The events themselves reach only a platform with a screen reader's bridge, which the offscreen one
    // the tests run on has not.)
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(message);
    // A plain label reports itself as static text, so the alert role has to be supplied for this
    // one.
    QCOMPARE(spoken->role(), QAccessible::AlertMessage);
    QCOMPARE(spoken->text(QAccessible::Name), message->text());
    // A second scan through the same interface shows that the spoken name follows the label's text
    // and is not fixed at the first message.
    QTest::keyClicks(scan, QStringLiteral("8"));
    QTest::keyClick(scan, Qt::Key_Return);
    QVERIFY(message->text().contains(QStringLiteral("8")));
    QCOMPARE(spoken->text(QAccessible::Name), message->text());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(AccessibleWindowsTest)
#include "accessible_windows_test.moc"
