#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "language/caption_tables.h"
#include "platform/accessibility.h"
#include "platform/link_label.h"
#include "platform/list_box.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// A window brought up as a person brings it up: the main window as it starts, About from its menu item, the move
// window by a double click on a room, the search window from its menu, the welcome window at a real start-up.
struct Opened
{
    std::unique_ptr<MainWindowFixture> fixture;
    QWidget* window = nullptr;
};

Opened openWindow(const QString& name, UiLanguage language)
{
    Opened opened;
    if (name == QLatin1String("Form5"))
        opened.fixture = std::make_unique<MainWindowFixture>(RealStartUp{});
    else
        opened.fixture = std::make_unique<MainWindowFixture>();
    MainWindowFixture& f = *opened.fixture;
    if (language == UiLanguage::English)
        f.switchToEnglish();
    if (name == QLatin1String("Form3") || name == QLatin1String("Form4"))
        f.openDatabase(f.writeFile(QStringLiteral("db.xml"),
                                   databaseText(QStringLiteral("101,Class,big,Ivanov:7,Desk,oak,Smith|102,Hall,,"))));
    if (name == QLatin1String("Form2"))
        f.trigger(QStringLiteral("N18"));
    else if (name == QLatin1String("Form3"))
        doubleClickLine(f.control<ListBox>("ListBox1"), 0);
    else if (name == QLatin1String("Form4"))
        openSearch(f, f.control<QAction>("N6"));
    opened.window = name == QLatin1String("Form1") ? static_cast<QWidget*>(&f.form()) : f.window(name);
    if (!opened.window->isVisible())
        qFatal("window %s did not come up", qPrintable(name));
    return opened;
}

// The controls of a window a person works with: fields, lists, choosers, buttons and links on view.
QList<QWidget*> interactiveControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QLatin1String("qt_")) || !widget->isVisibleTo(window))
            continue;
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget)
            || qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractButton*>(widget)
            || qobject_cast<LinkLabel*>(widget))
            controls.append(widget);
    }
    return controls;
}

// The name a screen reader says for a control. On Linux a chooser's own name is its current entry, and a reader names
// it by the label it is labelled by.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        return QString();
    if (qobject_cast<QComboBox*>(widget)) {
        for (const auto& [label, relation] : accessible->relations(QAccessible::Label)) {
            if (!label->text(QAccessible::Name).isEmpty())
                return label->text(QAccessible::Name);
        }
        return QString();
    }
    return accessible->text(QAccessible::Name);
}

QLabel* labelFor(QWidget* window, QWidget* field)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == field)
            return label;
    }
    return nullptr;
}

QHash<QString, QString> namesOf(QWidget* window)
{
    QHash<QString, QString> names;
    for (QWidget* control : interactiveControls(window))
        names.insert(control->objectName(), accessibleName(control));
    return names;
}

// Where a control stands in the window, for the reading order: the column it is in (the main window reads its left
// half before its right), then top to bottom, then left to right.
struct Place
{
    int column;
    int top;
    int left;
    bool operator<(const Place& other) const
    {
        return std::tie(column, top, left) < std::tie(other.column, other.top, other.left);
    }
};

Place placeOf(QWidget* window, QWidget* control, int columnSplit)
{
    const QPoint corner = control->mapTo(window, QPoint(0, 0));
    return {columnSplit > 0 && corner.x() >= columnSplit ? 1 : 0, corner.y(), corner.x()};
}

void addWindowRows()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("roomChooser"); // the search window with its room chooser shown
    QTest::addColumn<int>("columnSplit"); // the left edge of the second column, 0 for one column
    QTest::newRow("main") << "Form1" << false << 347;
    QTest::newRow("About") << "Form2" << false << 0;
    QTest::newRow("move") << "Form3" << false << 0;
    QTest::newRow("search") << "Form4" << false << 0;
    QTest::newRow("search in one room") << "Form4" << true << 0;
    QTest::newRow("welcome") << "Form5" << false << 0;
}

void showRoomChooser(QWidget* window, bool roomChooser)
{
    if (roomChooser)
        QTest::mouseClick(named<QCheckBox>(window, "CheckBox1"), Qt::LeftButton, {}, QPoint(4, 8));
}

QString withLanguage(const QString& what, UiLanguage language)
{
    return what + (language == UiLanguage::English ? QStringLiteral(" (English)") : QStringLiteral(" (Russian)"));
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void controlsHaveNamesInBothLanguages_data() { addWindowRows(); }
    void controlsHaveNamesInBothLanguages();
    void tabFollowsTheReadingOrder_data() { addWindowRows(); }
    void tabFollowsTheReadingOrder();
    void mnemonicsDoNotClash_data();
    void mnemonicsDoNotClash();
    void labelMnemonicTakesTheKeyboardToItsField_data();
    void labelMnemonicTakesTheKeyboardToItsField();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void escapeClosesTheWindow_data();
    void escapeClosesTheWindow();
    void undoItemShowsAnAmpersandAsTyped();
};

void AccessibilityTest::controlsHaveNamesInBothLanguages()
{
    QFETCH(QString, window);
    QFETCH(bool, roomChooser);
    Opened opened = openWindow(window, UiLanguage::Russian);
    MainWindowFixture& f = *opened.fixture;
    showRoomChooser(opened.window, roomChooser);

    const QList<QWidget*> controls = interactiveControls(opened.window);
    QVERIFY(!controls.isEmpty());
    // A field is named by its label, as the label reads on screen, in the language the window speaks.
    auto checkLabelledFields = [&] {
        for (QWidget* control : controls) {
            QLabel* label = labelFor(opened.window, control);
            if (label && (control->accessibleName().isEmpty() || qobject_cast<QComboBox*>(control)))
                QCOMPARE(accessibleName(control), withoutMnemonic(label->text()));
        }
    };
    checkLabelledFields();
    // Some labels are created with a colon that a switch drops; the names are compared from the first switch on.
    f.switchToEnglish();
    f.texts().setLanguage(UiLanguage::Russian);
    const QHash<QString, QString> russian = namesOf(opened.window);
    f.switchToEnglish();
    checkLabelledFields();
    const QHash<QString, QString> english = namesOf(opened.window);
    f.texts().setLanguage(UiLanguage::Russian);
    checkLabelledFields();
    QCOMPARE(namesOf(opened.window), russian);

    for (auto it = russian.begin(); it != russian.end(); ++it) {
        const QString& name = it.key();
        QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(withLanguage(name + " has no name", UiLanguage::Russian)));
        QVERIFY2(!english.value(name).trimmed().isEmpty(),
                 qPrintable(withLanguage(name + " has no name", UiLanguage::English)));
        // A link reads as its address, in either language.
        if (!qobject_cast<LinkLabel*>(named(opened.window, name)))
            QVERIFY2(english.value(name) != it.value(), qPrintable(name + " keeps its name: " + it.value()));
        QVERIFY2(!it.value().contains(QLatin1Char('&')), qPrintable(name + " speaks its mnemonic mark"));
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void AccessibilityTest::tabFollowsTheReadingOrder()
{
    QFETCH(QString, window);
    QFETCH(bool, roomChooser);
    QFETCH(int, columnSplit);
    Opened opened = openWindow(window, UiLanguage::Russian);
    QWidget* shown = opened.window;
    showRoomChooser(shown, roomChooser);
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));

    QList<QWidget*> expected;
    for (QWidget* control : interactiveControls(shown)) {
        if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
            expected.append(control);
    }
    std::stable_sort(expected.begin(), expected.end(), [&](QWidget* a, QWidget* b) {
        return placeOf(shown, a, columnSplit) < placeOf(shown, b, columnSplit);
    });
    QVERIFY(expected.size() >= 2);

    expected.first()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), expected.first());
    QStringList visited{expected.first()->objectName()};
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QStringList reading;
    for (QWidget* control : expected)
        reading.append(control->objectName());
    reading.append(expected.first()->objectName()); // and round again
    QCOMPARE(visited, reading);
}

void AccessibilityTest::mnemonicsDoNotClash_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("language");
    for (const char* window : {"Form1", "Form2", "Form3", "Form4", "Form5"}) {
        for (UiLanguage language : {UiLanguage::Russian, UiLanguage::English})
            QTest::newRow(qPrintable(withLanguage(QString::fromLatin1(window), language)))
                << QString::fromLatin1(window) << int(language);
    }
}

void AccessibilityTest::mnemonicsDoNotClash()
{
    QFETCH(QString, window);
    QFETCH(int, language);
    Opened opened = openWindow(window, UiLanguage(language));
    QWidget* shown = opened.window;
    // The main window's English captions use twenty letters between them, fewer than it has captions: the room
    // list's heading goes without (its order chooser is the first control Tab reaches in the window), and so does
    // "Stocktaking", every letter of which another caption needs.
    const QStringList withoutOne = language == int(UiLanguage::English)
        ? QStringList{"Form1/Label1", "Form1/N43", "/N43"} // the last where an unnamed menu of the bar lists it
        : QStringList();

    // Alt and a letter reach the window's menus, buttons, check boxes and labelled fields alike.
    QHash<QChar, QString> taken;
    auto take = [&](const QString& name, const QString& caption, QHash<QChar, QString>& letters) {
        const QChar letter = mnemonicOf(caption);
        if (letter.isNull()) {
            QVERIFY2(withoutOne.contains(name), qPrintable(name + " \"" + caption + "\" has no mnemonic"));
            return;
        }
        QVERIFY2(!letters.contains(letter),
                 qPrintable(QStringLiteral("%1 and %2 share '%3'").arg(letters.value(letter), name, QString(letter))));
        letters.insert(letter, name);
    };
    if (auto* bar = shown->findChild<QMenuBar*>()) {
        for (QAction* menu : bar->actions())
            take(window + "/" + menu->objectName(), menu->text(), taken);
    }
    for (QWidget* control : interactiveControls(shown)) {
        // A button that takes no focus (the one at the end of a description field) is reached by its key, F4.
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (button && button->focusPolicy() != Qt::NoFocus)
            take(window + "/" + button->objectName(), button->text(), taken);
    }
    for (QLabel* label : shown->findChildren<QLabel*>()) {
        if (label->buddy() && label->isVisibleTo(shown))
            take(window + "/" + label->objectName(), label->text(), taken);
    }
    // Within a menu, a letter picks one item.
    for (QMenu* menu : shown->findChildren<QMenu*>()) {
        QHash<QChar, QString> items;
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator())
                take(menu->objectName() + "/" + item->objectName(), item->text(), items);
        }
    }
}

void AccessibilityTest::labelMnemonicTakesTheKeyboardToItsField_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("language");
    for (const char* window : {"Form1", "Form4", "Form5"}) {
        for (UiLanguage language : {UiLanguage::Russian, UiLanguage::English})
            QTest::newRow(qPrintable(withLanguage(QString::fromLatin1(window), language)))
                << QString::fromLatin1(window) << int(language);
    }
}

void AccessibilityTest::labelMnemonicTakesTheKeyboardToItsField()
{
    QFETCH(QString, window);
    QFETCH(int, language);
    Opened opened = openWindow(window, UiLanguage(language));
    QWidget* shown = opened.window;
    showRoomChooser(shown, window == QLatin1String("Form4"));
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));

    int pressed = 0;
    for (QLabel* label : shown->findChildren<QLabel*>()) {
        if (!label->buddy() || !label->isVisibleTo(shown) || mnemonicOf(label->text()).isNull())
            continue;
        // Start from a control that is not the field, then press Alt and the underlined letter.
        const QList<QWidget*> controls = interactiveControls(shown);
        QWidget* elsewhere = controls.constFirst() == label->buddy() ? controls.constLast() : controls.constFirst();
        elsewhere->setFocus();
        const QKeyCombination key = QKeySequence::mnemonic(label->text())[0];
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key.key(), QString(mnemonicOf(label->text())),
                            key.keyboardModifiers());
        QVERIFY2(QApplication::focusWidget() == label->buddy(), qPrintable(withoutMnemonic(label->text())));
        ++pressed;
    }
    QVERIFY(pressed > 0);
}

void AccessibilityTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("windowStays");
    // Buttons whose press shows at once: a warning with no database open, a window that closes or opens another.
    QTest::newRow("main window, Return") << "Form1"
                                         << "Button3" << int(Qt::Key_Return) << true;
    QTest::newRow("main window, Enter") << "Form1"
                                        << "Button6" << int(Qt::Key_Enter) << true;
    QTest::newRow("About") << "Form2"
                           << "Button1" << int(Qt::Key_Return) << false;
    QTest::newRow("move, cancel") << "Form3"
                                  << "Button2" << int(Qt::Key_Return) << false;
    QTest::newRow("move, no room chosen") << "Form3"
                                          << "Button1" << int(Qt::Key_Enter) << true;
    QTest::newRow("search") << "Form4"
                            << "Button1" << int(Qt::Key_Return) << true;
    QTest::newRow("welcome, About") << "Form5"
                                    << "BitBtn4" << int(Qt::Key_Return) << true;
}

void AccessibilityTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, windowStays);
    Opened opened = openWindow(window, UiLanguage::Russian);
    MainWindowFixture& f = *opened.fixture;
    opened.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(opened.window));
    auto* target = named<QPushButton>(opened.window, button);
    QVERIFY(!target->isDefault());
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QSignalSpy clicks(target, &QPushButton::clicked);
    // The main window's buttons warn that no database is open; the search warns of an empty query.
    if (window == QLatin1String("Form1") || window == QLatin1String("Form4"))
        DialogScript::queueAnswer(ResultOk);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(opened.window->isVisible(), windowStays);
    if (button == QLatin1String("BitBtn4"))
        QVERIFY(f.window("Form2")->isVisible());
    // Enter with Ctrl held is no press.
    if (windowStays && button != QLatin1String("BitBtn4")) {
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(clicks.count(), 1);
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void AccessibilityTest::escapeClosesTheWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("answer"); // to the welcome window's question; ResultNone where none comes
    QTest::addColumn<bool>("closes");
    QTest::newRow("About") << "Form2" << int(ResultNone) << true;
    QTest::newRow("move") << "Form3" << int(ResultNone) << true;
    QTest::newRow("search") << "Form4" << int(ResultNone) << true;
    QTest::newRow("welcome, answered yes") << "Form5" << int(ResultYes) << true;
    QTest::newRow("welcome, answered no") << "Form5" << int(ResultNo) << false;
}

void AccessibilityTest::escapeClosesTheWindow()
{
    QFETCH(QString, window);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    Opened opened = openWindow(window, UiLanguage::Russian);
    MainWindowFixture& f = *opened.fixture;
    opened.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(opened.window));
    if (answer != ResultNone)
        DialogScript::queueAnswer(answer);
    f.takeBoxTexts();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : opened.window, Qt::Key_Escape);
    QCOMPARE(opened.window->isVisible(), !closes);
    QCOMPARE(DialogScript::pendingAnswers(), 0);
    // As with the close button, the window that opened it takes clicks again.
    if (closes)
        QVERIFY(f.form().isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void AccessibilityTest::undoItemShowsAnAmpersandAsTyped()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), databaseText(QStringLiteral("101,Class,,"))));
    f.typeRoomFields({QStringLiteral("R&D"), QStringLiteral("Lab"), QString(), QString()});
    QTest::mouseClick(f.control<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(f.roomLines().size(), 2);
    const QString undo = f.control<QAction>("N37")->text();
    QVERIFY2(withoutMnemonic(undo).contains(QStringLiteral("R&D")), qPrintable(undo));
    QCOMPARE(mnemonicOf(undo), QString::fromUtf8("о").at(0));
}

VORSEL_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
