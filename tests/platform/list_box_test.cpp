/*
 * Checks when ListBox reports a user's choice and which line it then calls selected. Mouse and key
 * events are sent to a shown five-line list, and two signal spies count userClicked and
 * userDoubleClicked while itemIndex() is compared with the expected line. The rule under test is
 * that a left click on a filled list reports itself even if nothing changes, a key reports only a
 * move of the selection, and a change from code reports nothing. init() builds the list and the
 * spies before each data row, and cleanup() takes them down.
 */
#include "platform/list_box.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vorsel;

namespace {

constexpr int kBelowTheLines = -2;

} // namespace

class ListBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mouseClick_data();
    void mouseClick();
    void doubleClick();
    void keyboard_data();
    void keyboard();
    void clickOnEmptyListIsNoClick();
    void changesFromCodeAreSilent();
    void focusAloneSelectsNothing();

private:
    void click(int line, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    QPoint pointOf(int line) const;

    std::unique_ptr<ListBox> m_list;
    std::unique_ptr<QSignalSpy> m_clicked;
    std::unique_ptr<QSignalSpy> m_doubleClicked;
};

void ListBoxTest::init()
{
    m_list = std::make_unique<ListBox>();
    m_list->resize(200, 300);
    // The empty line stands for a room whose shown attributes are all empty: it is still a line.
    for (const char* text : {"101 Кабинет", "102 Класс", "", "203 Склад", "204 Библиотека"})
        m_list->addLine(QString::fromUtf8(text));
    m_list->show();
    // The rectangles that pointOf() reads and the number of lines in a page depend on the laid-out
    // window, so the tests wait until it is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    m_clicked = std::make_unique<QSignalSpy>(m_list.get(), &ListBox::userClicked);
    m_doubleClicked = std::make_unique<QSignalSpy>(m_list.get(), &ListBox::userDoubleClicked);
}

void ListBoxTest::cleanup()
{
    m_clicked.reset();
    m_doubleClicked.reset();
    m_list.reset();
}

// Gives a point in viewport coordinates, as visualItemRect() does, so click() must send its events
// to the viewport and not to the list itself. The list must hold at least one line.
QPoint ListBoxTest::pointOf(int line) const
{
    if (line == kBelowTheLines) {
        const QRect last = m_list->visualItemRect(m_list->item(m_list->count() - 1));
        return QPoint(last.center().x(), last.bottom() + 40);
    }
    return m_list->visualItemRect(m_list->item(line)).center();
}

void ListBoxTest::click(int line, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(m_list->viewport(), button, modifiers, pointOf(line));
}

void ListBoxTest::mouseClick_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("times");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedClicks");

    const Qt::KeyboardModifiers none;
    QTest::newRow("a line") << -1 << 1 << 1 << Qt::LeftButton << none << 1 << 1;
    QTest::newRow("another line") << 1 << 3 << 1 << Qt::LeftButton << none << 3 << 1;
    QTest::newRow("the selected line") << 3 << 3 << 1 << Qt::LeftButton << none << 3 << 1;
    // The second click changes nothing and still counts, hence two signals.
    QTest::newRow("the same line twice") << -1 << 4 << 2 << Qt::LeftButton << none << 4 << 2;
    QTest::newRow("the empty line") << -1 << 2 << 1 << Qt::LeftButton << none << 2 << 1;
    // As on the desktop, the empty area picks no line but keeps the selected one.
    QTest::newRow("below the lines") << 1 << kBelowTheLines << 1 << Qt::LeftButton << none << 1 << 1;
    QTest::newRow("below the lines, none selected") << -1 << kBelowTheLines << 1 << Qt::LeftButton << none << -1 << 1;
    // In Qt's single selection a Ctrl click on the selected line clears it; here the line must
    // stay selected.
    QTest::newRow("selected line with ctrl stays")
        << 3 << 3 << 1 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 3 << 1;
    QTest::newRow("right button") << 1 << 3 << 1 << Qt::RightButton << none << 1 << 0;
    QTest::newRow("middle button") << -1 << 3 << 1 << Qt::MiddleButton << none << -1 << 0;
}

void ListBoxTest::mouseClick()
{
    QFETCH(int, startIndex);
    QFETCH(int, line);
    QFETCH(int, times);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedClicks);

    m_list->setItemIndex(startIndex);
    QCOMPARE(m_list->itemIndex(), startIndex);

    // The index must already be right when the handler runs.
    QList<int> indexSeenByHandler;
    connect(m_list.get(), &ListBox::userClicked, this, [&] { indexSeenByHandler.append(m_list->itemIndex()); });
    for (int i = 0; i < times; ++i)
        click(line, button, modifiers);

    QCOMPARE(m_clicked->count(), expectedClicks);
    // Makes expectedClicks copies of expectedIndex: {4, 4} for the line clicked twice, an empty
    // list for the right button.
    QCOMPARE(indexSeenByHandler, QList<int>(expectedClicks, expectedIndex));
    QCOMPARE(m_list->itemIndex(), expectedIndex);
    QCOMPARE(m_list->selectedItems().size(), expectedIndex < 0 ? 0 : 1);
    QCOMPARE(m_doubleClicked->count(), 0);
}

void ListBoxTest::doubleClick()
{
    // The events of a real double click: press, release, double click, release.
    const QPoint point = pointOf(3);
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, point);

    // The button goes up twice, but the second release ends the double click and must not count as
    // another click.
    QCOMPARE(m_clicked->count(), 1);
    QCOMPARE(m_doubleClicked->count(), 1);
    QCOMPARE(m_list->itemIndex(), 3);
}

// A row gives either a key or a typed text; key 0 marks the latter. Clicks are expected just where
// the index changes.
void ListBoxTest::keyboard_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedClicks");

    QTest::newRow("down") << 1 << int(Qt::Key_Down) << "" << 2 << 1;
    QTest::newRow("up") << 1 << int(Qt::Key_Up) << "" << 0 << 1;
    QTest::newRow("home") << 3 << int(Qt::Key_Home) << "" << 0 << 1;
    QTest::newRow("end") << 1 << int(Qt::Key_End) << "" << 4 << 1;
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << "" << 4 << 1;
    QTest::newRow("down on the last line") << 4 << int(Qt::Key_Down) << "" << 4 << 0;
    QTest::newRow("up on the first line") << 0 << int(Qt::Key_Up) << "" << 0 << 0;
    // The search by typed letter goes to the first line that starts with 2, which is "203 Склад"
    // at index 3.
    QTest::newRow("typed letter") << 0 << 0 << "2" << 3 << 1;
    QTest::newRow("typed letter of no line") << 0 << 0 << "z" << 0 << 0;
    QTest::newRow("key that moves nothing") << 1 << int(Qt::Key_Shift) << "" << 1 << 0;
    // With no selection the focused line is 0, and the key picks that line instead of moving on to
    // 1.
    QTest::newRow("down with nothing picked picks the focused line") << -1 << int(Qt::Key_Down) << "" << 0 << 1;
    QTest::newRow("up with nothing picked picks the focused line") << -1 << int(Qt::Key_Up) << "" << 0 << 1;
}

void ListBoxTest::keyboard()
{
    QFETCH(int, startIndex);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedClicks);

    m_list->setItemIndex(startIndex);
    if (typed.isEmpty())
        QTest::keyClick(m_list.get(), Qt::Key(key));
    else
        QTest::keyClicks(m_list.get(), typed);

    QCOMPARE(m_list->itemIndex(), expectedIndex);
    QCOMPARE(m_clicked->count(), expectedClicks);
    QCOMPARE(m_doubleClicked->count(), 0);
}

void ListBoxTest::clickOnEmptyListIsNoClick()
{
    m_list->clearLines();
    // Unlike a click below existing lines, which counts, one on a list without lines does not.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(m_clicked->count(), 0);
}

void ListBoxTest::changesFromCodeAreSilent()
{
    m_list->setItemIndex(2);
    QCOMPARE(m_list->itemIndex(), 2);
    QCOMPARE(m_list->selectedItems().size(), 1);

    m_list->setItemIndex(-1);
    QCOMPARE(m_list->itemIndex(), -1);
    QVERIFY(m_list->selectedItems().isEmpty());

    // setCurrentRow() is QListWidget's own call; itemIndex() must follow it as well.
    m_list->setCurrentRow(3);
    QCOMPARE(m_list->itemIndex(), 3);
    m_list->setItemIndex(m_list->count());
    QCOMPARE(m_list->itemIndex(), -1);
    QVERIFY(m_list->selectedItems().isEmpty());

    m_list->setItemIndex(4);
    m_list->clearLines();
    QCOMPARE(m_list->count(), 0);
    QCOMPARE(m_list->itemIndex(), -1);

    m_list->addLine("");
    m_list->addLine("301 Зал");
    QCOMPARE(m_list->count(), 2);
    QCOMPARE(m_list->item(0)->text(), QString());
    QCOMPARE(m_list->itemIndex(), -1);

    m_list->setItemIndex(1);
    m_list->clear();
    QCOMPARE(m_list->itemIndex(), -1);

    // Checked once at the end, so a signal from any step above shows up here.
    QCOMPARE(m_clicked->count(), 0);
    QCOMPARE(m_doubleClicked->count(), 0);
}

void ListBoxTest::focusAloneSelectsNothing()
{
    // The view makes its first line current when it gets focus; that is no selection.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent by hand and handled before sendEvent() returns, so the test does not depend on the
    // window system giving focus.
    QCoreApplication::sendEvent(m_list.get(), &focusIn);
    QCOMPARE(m_list->itemIndex(), -1);
    QCOMPARE(m_clicked->count(), 0);
}

VORSEL_TEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
