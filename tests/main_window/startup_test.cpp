/*
 * Checks what a newly built main window looks like and how it behaves while no database is open.
 * Slots build their own MainWindowFixture, reach widgets through it by object name, and compare
 * captions, option states, status panels and window states with fixed expected values. The later
 * slots trigger commands, then look at the message panel, the enabled state and the boxes that
 * were shown. Clock and DialogScript are reached through static calls and not through the fixture,
 * so a fixed time or a queued answer has to be in place before the action that uses it.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/accessibility.h"

#include "about/tform2.h"
#include "move/tform3.h"
#include "platform/clock.h"
#include "platform/list_box.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vorsel;
using vorsel::test::MainWindowFixture;

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void createsFiveWindowsOnlyMainShown();
    void controlsCarryTheirNamesAndCaptions();
    void optionsStartAtTheirDesignedStates();
    void statusBarStartsWithDesignedPanels();
    void clockWritesTheTime();
    void helpDoesNothing();
    void aboutDisablesTheMainWindowUntilClosed();
    // Qt Test does not run a slot with the _data suffix as a test: it calls it first to get the
    // rows, then runs exitQuestion once per row.
    void exitQuestion_data();
    void exitQuestion();
};

void StartupTest::createsFiveWindowsOnlyMainShown()
{
    // Through f-> the test talks to the main window itself; f.window and f.control look up other
    // windows and widgets by object name.
    MainWindowFixture f;
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString::fromUtf8("Ворсель"));
    QCOMPARE(f->objectName(), QStringLiteral("Form1"));
    QCOMPARE(f->windowTitle(), QString::fromUtf8("Программа для работы с базой данных инвентаря by Torvin"));
    // Each row pairs a window found by name with the name and title it must report, so another
    // form needs just one more row.
    const struct
    {
        QWidget* window;
        const char* name;
        const char* caption;
    } others[] = {{f.window<TForm2>("Form2"), "Form2", "О программе"},
                  {f.window<TForm3>("Form3"), "Form3", "Перемещение элементов"},
                  {f.window<TForm4>("Form4"), "Form4", "Поиск"},
                  {f.window<TForm5>("Form5"), "Form5", "Окно приветствия"}};
    for (const auto& other : others) {
        // A failed QVERIFY returns from the slot, so a window that was not found is never
        // dereferenced by the lines below.
        QVERIFY(other.window);
        QCOMPARE(other.window->objectName(), QString::fromLatin1(other.name));
        QCOMPARE(other.window->windowTitle(), QString::fromUtf8(other.caption));
        // All four exist from the start as top-level windows, yet stay hidden until a command
        // shows them.
        QVERIFY(other.window->isWindow());
        QVERIFY(!other.window->isVisible());
    }
    QVERIFY(f->isVisible());
    // No database is open at start: the file name is empty, and so are the room list and the item
    // list.
    QVERIFY(f->CurrentFileName().isEmpty());
    QCOMPARE(f.control<ListBox>("ListBox1")->count(), 0);
    QCOMPARE(f.control<ListBox>("ListBox2")->count(), 0);
}

void StartupTest::controlsCarryTheirNamesAndCaptions()
{
    MainWindowFixture f;
    // The same four field captions occur twice, once for rooms and once for items, so a caption
    // alone cannot identify a label. Label3 and Label2 both read "Номер:", for instance; the
    // object name tells them apart.
    const struct
    {
        const char* name;
        const char* caption;
    } labels[] = {{"Label1", "Список кабинетов:"},
                  {"Label3", "Номер:"},
                  {"Label4", "Название:"},
                  {"Label5", "Описание:"},
                  {"Label6", "Ответственный:"},
                  {"Label7", "Список инвентаря:"},
                  {"Label2", "Номер:"},
                  {"Label8", "Название:"},
                  {"Label9", "Описание:"},
                  {"Label10", "Ответственный:"}};
    for (const auto& label : labels) {
        // findChild searches the whole widget tree and returns null when either the name or the
        // type differs. The label's name is passed as the failure message, since the loop itself
        // would not tell which row failed.
        auto* widget = f->findChild<QLabel*>(QString::fromLatin1(label.name));
        QVERIFY2(widget, label.name);
        QCOMPARE(withoutMnemonic(widget->text()), QString::fromUtf8(label.caption));
    }
    const struct
    {
        const char* name;
        const char* caption;
    } buttons[] = {{"Button3", "Добавить"}, {"Button1", "Применить"}, {"Button4", "Удалить"},
                   {"Button5", "Добавить"}, {"Button2", "Применить"}, {"Button6", "Удалить"}};
    for (const auto& button : buttons) {
        auto* widget = f->findChild<QPushButton*>(QString::fromLatin1(button.name));
        QVERIFY2(widget, button.name);
        QCOMPARE(withoutMnemonic(widget->text()), QString::fromUtf8(button.caption));
    }
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
        QVERIFY2(f->findChild<QLineEdit*>(QString::fromLatin1(name)), name);
    for (const char* name : {"ListBox1", "ListBox2"})
        QVERIFY2(f->findChild<ListBox*>(QString::fromLatin1(name)), name);
    QVERIFY(f->findChild<QWidget*>(QStringLiteral("Shape1")));
    QVERIFY(f->findChild<QTimer*>(QStringLiteral("Timer1")));
    // Both choosers must offer four keys and start on the first. Only the first and last texts are
    // compared, which pins the ends of the list but not the two entries between them.
    for (const char* name : {"ComboBox1", "ComboBox2"}) {
        auto* chooser = f->findChild<QComboBox*>(QString::fromLatin1(name));
        QVERIFY2(chooser, name);
        QCOMPARE(chooser->count(), 4);
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE(chooser->itemText(0), QString::fromUtf8("по номеру"));
        QCOMPARE(chooser->itemText(3), QString::fromUtf8("по ответственному"));
    }
    const struct
    {
        const char* name;
        const char* caption;
    } items[] = {{"N2", "Создать"},
                 {"N3", "Открыть"},
                 {"N4", "Переоткрыть"},
                 {"N10", "Сохранить"},
                 {"N16", "Сохранить как"},
                 {"N17", "Закрыть"},
                 {"N6", "По номеру"},
                 {"N19", "По ответственному"},
                 {"N21", "Показывать стартовое окно"},
                 {"N9", "Авто-сохранение"},
                 {"N20", "Резервное копирование"},
                 {"N27", "Показывать ответственного"},
                 {"N12", "Русский"},
                 {"English1", "English"},
                 {"N14", "Вызов справки"},
                 {"N18", "О программе"}};
    for (const auto& item : items) {
        auto* action = f->findChild<QAction*>(QString::fromLatin1(item.name));
        QVERIFY2(action, item.name);
        QCOMPARE(withoutMnemonic(action->text()), QString::fromUtf8(item.caption));
    }
    // Menus are looked up as QMenu, apart from the QAction items above, because findChild matches
    // the type as well as the name.
    for (const char* name : {"N1", "N5", "N8", "N11", "N13", "N22", "N23"})
        QVERIFY2(f->findChild<QMenu*>(QString::fromLatin1(name)), name);
    QCOMPARE(withoutMnemonic(f.control<QMenu>("N1")->title()), QString::fromUtf8("Базы данных"));
    QCOMPARE(withoutMnemonic(f.control<QMenu>("N22")->title()), QString::fromUtf8("Список кабинетов"));
    QCOMPARE(f->centralWidget()->width(), 705);
}

void StartupTest::optionsStartAtTheirDesignedStates()
{
    MainWindowFixture f;
    // N12 and English1 are the two language items: the first starts checked and the second does
    // not, so the program starts in Russian.
    const struct
    {
        QAction* item;
        bool checked;
    } options[] = {
        {f.control<QAction>("N21"), true},      {f.control<QAction>("N9"), true},   {f.control<QAction>("N20"), false},
        {f.control<QAction>("N24"), true},      {f.control<QAction>("N25"), true},  {f.control<QAction>("N26"), true},
        {f.control<QAction>("N27"), false},     {f.control<QAction>("N28"), true},  {f.control<QAction>("N29"), true},
        {f.control<QAction>("N30"), true},      {f.control<QAction>("N31"), false}, {f.control<QAction>("N12"), true},
        {f.control<QAction>("English1"), false}};
    for (const auto& option : options) {
        // An action that is not checkable reports isChecked() as false, so without this line the
        // rows that expect false would pass for a plain command too.
        QVERIFY(option.item->isCheckable());
        QCOMPARE(option.item->isChecked(), option.checked);
    }
}

void StartupTest::statusBarStartsWithDesignedPanels()
{
    MainWindowFixture f;
    // The texts agree with the option states checked above: N9 starts on and N20 starts off, which
    // panels 1 and 2 report. The message panel has nothing to say yet.
    QCOMPARE(f.panel(0), QString());
    QCOMPARE(f.panel(1), QString::fromUtf8("Авто-сохранение"));
    QCOMPARE(f.panel(2), QString::fromUtf8("Резервное копирование отключено"));
    QCOMPARE(f.control<QLabel>("StatusPanel1")->width(), 106);
    QCOMPARE(f.control<QLabel>("StatusPanel2")->width(), 200);
    QVERIFY(f.control<QLabel>("StatusPanel3")->width() >= 70);
    // The panels stand side by side inside the window, none covering another; the message panel takes what is left.
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        QLabel* panel = f.control<QLabel>(QStringLiteral("StatusPanel%1").arg(i));
        // Positions are mapped into the main window's coordinates, so the comparison holds
        // whatever parent widget a panel has.
        const QRect area(panel->mapTo(f.operator->(), QPoint(0, 0)), panel->size());
        QVERIFY2(area.left() >= left, qPrintable(panel->objectName()));
        // QRect::right() is the last column inside the rectangle, hence the + 1. A panel at 300
        // that is 106 wide has right() 405, so the next may start at 406 at the earliest.
        left = area.right() + 1;
    }
    // After the loop left is the first column past the last panel, and 705 is the width of the
    // central widget checked in controlsCarryTheirNamesAndCaptions.
    QVERIFY(left <= 705);
    QVERIFY(f.control<QLabel>("StatusPanel0")->width() >= 300);
    // alignment() combines horizontal and vertical flags, so a single bit is tested instead of
    // comparing the whole value.
    QVERIFY(f.control<QLabel>("StatusPanel0")->alignment() & Qt::AlignLeft);
    QVERIFY(f.control<QLabel>("StatusPanel1")->alignment() & Qt::AlignHCenter);
}

void StartupTest::clockWritesTheTime()
{
    MainWindowFixture f;
    QCOMPARE(f.control<QTimer>("Timer1")->interval(), 1000);
    QVERIFY(f.control<QTimer>("Timer1")->isActive());
    // The hour, minute and second all have one digit, which shows that minutes and seconds are
    // padded. Since the check uses contains, "09:07:02" would pass as well as "9:07:02".
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    // Calling the handler directly tests the written text without waiting for the timer's
    // interval.
    f->Timer1Timer();
    QVERIFY2(f.panel(3).contains(QStringLiteral("9:07:02")), qPrintable(f.panel(3)));
    // The real timer writes the clock by itself too.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(17, 45, 30)));
    // The macro runs the event loop while it waits, which lets the timer fire. With a 1000 ms
    // interval, 3000 ms leaves room for a late tick, and the new time differs from the first so
    // that old text cannot pass.
    QTRY_VERIFY_WITH_TIMEOUT(f.panel(3).contains(QStringLiteral("17:45:30")), 3000);
}

// Pins that N14 leaves the main window as it was: same message, still enabled, no unexpected
// dialog. Whether another window opens is not looked at here.
void StartupTest::helpDoesNothing()
{
    MainWindowFixture f;
    // The panel starts empty, so a marker text is put there first; otherwise a command that clears
    // the panel would go unnoticed.
    f.control<QLabel>("StatusPanel0")->setText(QStringLiteral("before"));
    f.control<QAction>("N14")->trigger();
    QCOMPARE(f.panel(0), QStringLiteral("before"));
    QVERIFY(f->isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void StartupTest::aboutDisablesTheMainWindowUntilClosed()
{
    MainWindowFixture f;
    f.control<QAction>("N18")->trigger();
    // trigger() returns while the About window is still open, so the main window is held back by
    // being disabled and the test can go on acting on both.
    QVERIFY(!f->isEnabled());
    QVERIFY(f.window<TForm2>("Form2")->isVisible());
    // The clicks below are sent to native window handles, so the window has to be exposed before
    // they are used.
    QVERIFY(QTest::qWaitForWindowExposed(f.window<TForm2>("Form2")));

    // A click on the disabled main window reaches nothing: "Добавить" would warn that no database is open.
    QTest::mouseClick(
        f->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        f.control<QPushButton>("Button3")->mapTo(f.operator->(), f.control<QPushButton>("Button3")->rect().center()));
    // The click above went to the window handle, at the button's centre in window coordinates, so
    // Qt chose the receiver as it does for a real click. An empty list means that no handler ran.
    QCOMPARE(f.takeBoxTexts(), QStringList());
    // Nor does its title bar's close button: the exit steps would run behind the About window.
    f->windowHandle()->close();
    QVERIFY(f->isVisible());

    // The About window takes the user's click although its opener is disabled.
    QTest::mouseClick(
        f.window<TForm2>("Form2")->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        f.control<QPushButton>("Form2", "Button1")
            ->mapTo(f.window<TForm2>("Form2"), f.control<QPushButton>("Form2", "Button1")->rect().center()));
    // Closing the About window must also give the main window back, or the user would be left with
    // a window that takes no input.
    QVERIFY(!f.window<TForm2>("Form2")->isVisible());
    QVERIFY(f->isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void StartupTest::exitQuestion_data()
{
    // An answer of 0 together with an empty question means that no box is expected; exitQuestion
    // then queues nothing and compares with an empty list.
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closes");
    QTest::newRow("autosave on asks nothing") << true << false << 0 << QString() << true;
    QTest::newRow("autosave off, yes") << false << false << int(ResultYes)
                                       << QString::fromUtf8("Автосохранение отключено! Вы действительно хотите выйти?")
                                       << true;
    QTest::newRow("autosave off, no") << false << false << int(ResultNo)
                                      << QString::fromUtf8("Автосохранение отключено! Вы действительно хотите выйти?")
                                      << false;
    // Repeats the refusal in English, so that only the wording may depend on the language and not
    // the outcome.
    QTest::newRow("english, no") << false << true << int(ResultNo)
                                 << QStringLiteral("Autosave is turned off! Do you really want to exit?") << false;
}

void StartupTest::exitQuestion()
{
    QFETCH(bool, autosave);
    QFETCH(bool, english);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, closes);
    MainWindowFixture f;
    if (english)
        f.switchToEnglish();
    // Autosave starts switched on, so one click turns it off; the row with autosave on leaves the
    // default alone.
    if (!autosave)
        f->N9Click();
    // Drops the texts of boxes raised during the set-up, so the comparison below sees only what
    // closing the window asked.
    f.takeBoxTexts();
    // The answer is queued first because close() does not return until the question has been
    // answered.
    if (answer)
        DialogScript::queueAnswer(answer);
    // QWidget::close() returns false when the window refuses to close, so the result and the
    // visibility must tell the same story.
    const bool closed = f->close();
    QCOMPARE(closed, closes);
    QCOMPARE(f->isVisible(), !closes);
    QCOMPARE(f.takeBoxTexts(), question.isEmpty() ? QStringList() : QStringList{question});
    // Without a question there may be no box at all, and last() must not be called on an empty
    // list. The box is still listed here although its text was taken a line earlier.
    if (answer) {
        QCOMPARE(DialogScript::shownBoxes().last().buttons, BoxButtons::YesNo);
        QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Warning);
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// The moc file is included below because a class with Q_OBJECT that is declared in a .cpp needs
// its generated code in the same translation unit.
VORSEL_TEST_MAIN(StartupTest)
#include "startup_test.moc"
