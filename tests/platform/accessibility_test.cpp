/*
 * Tests the keyboard side of the user interface: ampersand marks in captions, Enter on a focused
 * button, Escape on a window and the keys that open a link. The caption tests are plain string
 * checks, while the others show a real window, wait until it is active and send key events to a
 * chosen widget. Clicks are counted with signal spies, so a test can tell one press from none or
 * two. The Enter handling is installed once for the whole application before the first test and
 * stays in force for all of them.
 */
#include "platform/accessibility.h"
#include "platform/link_label.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace vorsel;

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    // Takes the application object rather than a window, so the windows that the tests create
    // later need no setup of their own.
    void initTestCase() { pressFocusedButtonsOnEnter(QCoreApplication::instance()); }
    void captionsShowWithoutTheirMarks_data();
    void captionsShowWithoutTheirMarks();
    void enterPressesOnlyTheFocusedButton_data();
    void enterPressesOnlyTheFocusedButton();
    void escapeRunsTheWindowsCloseSteps();
    void linkOpensFromTheKeyboard_data();
    void linkOpensFromTheKeyboard();
};

// Each row gives a caption, the text to show and the key it offers. The key is expected in lower
// case, so "&Open" gives "o", and an empty cell means that there is none.
void AccessibilityTest::captionsShowWithoutTheirMarks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("mnemonic");
    QTest::newRow("first letter") << "&Open"
                                  << "Open"
                                  << "o";
    QTest::newRow("inside a word") << QString::fromUtf8("Но&мер:") << QString::fromUtf8("Номер:")
                                   << QString::fromUtf8("м");
    QTest::newRow("none") << "Apply"
                          << "Apply"
                          << "";
    // A doubled ampersand stands for one literal character and must not be taken as a mark on the
    // letter after it.
    QTest::newRow("doubled ampersand is text") << "R&&D"
                                               << "R&D"
                                               << "";
    QTest::newRow("after a doubled one") << "R&&D &later"
                                         << "R&D later"
                                         << "l";
    // A mark with no letter after it disappears from the text and offers no key.
    QTest::newRow("mark at the end") << "Save&"
                                     << "Save"
                                     << "";
    // Both marks leave the text, but only the first one decides the key: "a", not "c".
    QTest::newRow("only the first mark counts") << "&Ab&c"
                                                << "Abc"
                                                << "a";
}

void AccessibilityTest::captionsShowWithoutTheirMarks()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, mnemonic);
    QCOMPARE(withoutMnemonic(caption), shown);
    // A missing mnemonic is a null QChar, hence the separate case for the empty cell, where at(0)
    // would be out of range.
    QCOMPARE(mnemonicOf(caption), mnemonic.isEmpty() ? QChar() : mnemonic.at(0));
    // Text from the database shows as typed whatever ampersands it holds.
    QCOMPARE(withoutMnemonic(escapeMnemonics(caption)), caption);
    // Read as a caption, "&Open" offers "o"; escaped as data, the same text must offer nothing.
    QVERIFY(mnemonicOf(escapeMnemonics(caption)).isNull());
}

void AccessibilityTest::enterPressesOnlyTheFocusedButton_data()
{
    QTest::addColumn<bool>("dialog"); // a dialog presses its default button on Enter, whatever has the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("focusedClicks");
    QTest::newRow("window, Return") << false << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    // Qt reports the keypad's Enter with KeypadModifier set, so that modifier must not count as a
    // held key the way Ctrl and Shift do in the rows below.
    QTest::newRow("window, keypad Enter") << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("dialog, Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("window, Ctrl+Return") << false << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    QTest::newRow("window, Shift+Enter") << false << int(Qt::Key_Enter) << int(Qt::ShiftModifier) << 0;
}

// Puts a field and two buttons in a plain window or a dialog and sends Enter to the first button,
// then to the field, then to the button again as a repeat. The spies are never cleared, so the
// later counts include the earlier presses.
void AccessibilityTest::enterPressesOnlyTheFocusedButton()
{
    QFETCH(bool, dialog);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, focusedClicks);
    std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
    auto* layout = new QVBoxLayout(window.get());
    auto* edit = new QLineEdit(window.get());
    auto* focused = new QPushButton(QStringLiteral("&First"), window.get());
    auto* other = new QPushButton(QStringLiteral("&Second"), window.get());
    layout->addWidget(edit);
    layout->addWidget(focused);
    layout->addWidget(other);
    // Gives the dialog a default button other than the focused one, so a press that went to the
    // default would show up in otherSpy.
    if (dialog)
        other->setDefault(true);
    window->show();
    window->activateWindow();
    // Focus takes effect only in an active window, so setFocus() and the key events have to wait
    // for this.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    focused->setFocus();
    QSignalSpy focusedSpy(focused, &QPushButton::clicked);
    QSignalSpy otherSpy(other, &QPushButton::clicked);

    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(focusedSpy.count(), focusedClicks);
    QCOMPARE(otherSpy.count(), 0);

    // A field keeps its Enter: only a button is pressed by it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(focusedSpy.count(), focusedClicks);
    // In the dialog, Enter in the field goes on to the default button, which gets its first click
    // here. A plain window has no default button, so nothing is pressed.
    QCOMPARE(otherSpy.count(), dialog ? 1 : 0);

    // A held key presses once: the repeats that follow are no further presses.
    focused->setFocus();
    // The last argument marks the event as an auto-repeat. keyClick() sends only fresh presses, so
    // this one is built by hand.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focused, &repeat);
    QCOMPARE(focusedSpy.count(), focusedClicks);
    QCOMPARE(otherSpy.count(), dialog ? 1 : 0);
}

void AccessibilityTest::escapeRunsTheWindowsCloseSteps()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    int closings = 0;
    // The callback does the closing itself, so the checks below cover both that it ran exactly
    // once and that the window is gone.
    closeOnEscape(&window, [&] {
        ++closings;
        window.close();
    });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // The key goes to the child that has the focus, not to the window, so Escape must work from
    // inside a field.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(closings, 1);
    QVERIFY(!window.isVisible());
}

// Return, keypad Enter and Space each open the link once; an ordinary letter or Return with Ctrl
// leaves it alone.
void AccessibilityTest::linkOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
}

void AccessibilityTest::linkOpensFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    QWidget window;
    // Created before the link, because Qt's default tab order follows creation order and the test
    // relies on Tab going from here to the link.
    auto* before = new QLineEdit(&window);
    auto* link = new LinkLabel(QStringLiteral("https://example.org"), &window);
    // There is no layout, so the link is moved down to keep it from lying on top of the field.
    link->move(0, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Tab reaches the link, which shows that it has the focus.
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QVERIFY(link->font().underline());
    // Attached only after Tab has been sent, so the count covers the tested key alone.
    QSignalSpy opened(link, &LinkLabel::clicked);
    QTest::keyClick(link, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(opened.count(), clicks);
    // The underline follows the focus, so it must go when the focus moves back.
    before->setFocus();
    QVERIFY(!link->font().underline());
}

VORSEL_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
