/*
 * Exercises the About window (TForm2, "Form2") inside a complete main window built by
 * MainWindowFixture: its look, its links, its English captions, and which window may be used once
 * it closes. Each test builds its own fixture and reaches widgets by object name, so no window
 * state passes from one test to the next. The closing tests open the window from the menu or from
 * the welcome window (TForm5), close it by its button or its title bar, and then look at whether
 * the main window is enabled. The link tests click real labels and watch what reaches the system's
 * URL handler.
 */
#include "support/link_catcher.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "support/secondary_windows.h"

#include "about/tform2.h"
#include "move/tform3.h"
#include "platform/accessibility.h"
#include "platform/link_label.h"
#include "platform/list_box.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QWindow>

using namespace vorsel;
using vorsel::test::clickThroughWindow;
using vorsel::test::closeByTitleBar;
using vorsel::test::databaseText;
using vorsel::test::doubleClickLine;
using vorsel::test::LinkCatcher;
using vorsel::test::MainWindowFixture;
using vorsel::test::RealStartUp;
using vorsel::test::ru;

// Qt Test runs every private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after. The pairing goes by name alone, so both must be renamed
// together.
class AboutWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheCredits();
    void everyCloseEnablesTheMainWindow_data();
    void everyCloseEnablesTheMainWindow();
    void closingLeavesTheMainWindowToTheWindowInFront_data();
    void closingLeavesTheMainWindowToTheWindowInFront();
    void linksOpenWithTheDefaultHandler_data();
    void linksOpenWithTheDefaultHandler();
    void aLinkThatCannotOpenShowsNothing();
    void englishCaptionsLeaveTheLinks();
};

// Reads the widgets without showing the window: the checks cover what is set up by the time the
// fixture is ready, with Russian captions.
void AboutWindowTest::showsTheCredits()
{
    MainWindowFixture f;
    TForm2* about = f.window<TForm2>("Form2");
    QCOMPARE(about->size(), QSize(424, 415));
    QCOMPARE(about->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
    // The mask holds both hints, so either button alone fails the check.
    QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(vorsel::test::named<QLabel>(about, "Label4")->text(), ru("Разработчик:"));
    QCOMPARE(vorsel::test::named<QLabel>(about, "Label1")->text(), ru("Торвин"));
    QVERIFY(vorsel::test::named<QLabel>(about, "Label1")->font().bold());
    QCOMPARE(vorsel::test::named<QLabel>(about, "Label5")->text(), ru("Английский язык:"));
    QCOMPARE(withoutMnemonic(vorsel::test::named<QPushButton>(about, "Button1")->text()), ru("Ок"));

    const QPixmap picture = vorsel::test::named<QLabel>(about, "Image1")->pixmap();
    QVERIFY(!picture.isNull());
    // The two checks together mean the picture is scaled to fit 113 by 137 with at least one side
    // filled. A 113 by 113 picture passes; 100 by 100 fits but fails the second check, and 113 by
    // 150 fails the first.
    QVERIFY(picture.width() <= 113 && picture.height() <= 137);
    QVERIFY(picture.width() == 113 || picture.height() == 137);
    // The label keeps the full box even where the picture is smaller.
    QCOMPARE(vorsel::test::named<QLabel>(about, "Image1")->geometry().size(), QSize(113, 137));

    for (LinkLabel* link :
         {vorsel::test::named<LinkLabel>(about, "Label2"), vorsel::test::named<LinkLabel>(about, "Label3"),
          vorsel::test::named<LinkLabel>(about, "Label8"), vorsel::test::named<LinkLabel>(about, "Label9")}) {
        QVERIFY2(link->text().contains(QLatin1String("example.org")), qPrintable(link->text()));
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
}

// Two ways to open times two ways to close, since each pair may take a different path to enabling
// the main window.
void AboutWindowTest::everyCloseEnablesTheMainWindow_data()
{
    QTest::addColumn<bool>("fromWelcome");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("menu, Ok") << false << true;
    QTest::newRow("menu, title bar") << false << false;
    QTest::newRow("welcome window, Ok") << true << true;
    QTest::newRow("welcome window, title bar") << true << false;
}

void AboutWindowTest::everyCloseEnablesTheMainWindow()
{
    QFETCH(bool, fromWelcome);
    QFETCH(bool, byButton);

    // Held by pointer because the constructor is chosen at run time: RealStartUp brings up the
    // welcome window that the click below needs.
    std::unique_ptr<MainWindowFixture> fixture
        = fromWelcome ? std::make_unique<MainWindowFixture>(RealStartUp{}) : std::make_unique<MainWindowFixture>();
    MainWindowFixture& f = *fixture;
    TForm2* about = f.window<TForm2>("Form2");
    if (fromWelcome) {
        clickThroughWindow(f.control<QPushButton>("Form5", "BitBtn4"));
        // Opened from the welcome window, About leaves the main window enabled; opened from the
        // menu, it disables it. Both cases must end enabled.
        QVERIFY(f->isEnabled());
    } else {
        f.control<QAction>("N18")->trigger();
        QVERIFY(!f->isEnabled());
    }
    QVERIFY(about->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(about));

    if (byButton)
        clickThroughWindow(vorsel::test::named<QPushButton>(about, "Button1"));
    else
        QVERIFY(about->windowHandle()->close()); // as the title bar's close button does
    QVERIFY(!about->isVisible());
    QVERIFY(f->isEnabled());
    // Closing About must neither close the welcome window it came from nor bring one up in the
    // menu case.
    QCOMPARE(f.window<TForm5>("Form5")->isVisible(), fromWelcome);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// The test takes inFront apart by its ends: "search" opens the search window, "move" the move
// window, and "search and move" matches both checks. A new row has to keep to these words.
void AboutWindowTest::closingLeavesTheMainWindowToTheWindowInFront_data()
{
    QTest::addColumn<QString>("inFront");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("search, Ok") << "search" << true;
    QTest::newRow("search, title bar") << "search" << false;
    QTest::newRow("move from the main window, Ok") << "move" << true;
    QTest::newRow("move from the search window, title bar") << "search and move" << false;
}

void AboutWindowTest::closingLeavesTheMainWindowToTheWindowInFront()
{
    QFETCH(QString, inFront);
    QFETCH(bool, byButton);

    // The About window opened from the welcome window stays open after it, beside the main window.
    MainWindowFixture f{RealStartUp{}};
    TForm2* about = f.window<TForm2>("Form2");
    clickThroughWindow(f.control<QPushButton>("Form5", "BitBtn4"));
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // Queued ahead of the click, so that the answer is already waiting when a question comes up.
    vorsel::DialogScript::queueAnswer(vorsel::ResultYes);
    clickThroughWindow(f.control<QPushButton>("Form5", "Button1"));
    QVERIFY(!f.window<TForm5>("Form5")->isVisible());
    // Both names in the first group begin with the text searched for below, so the result list has
    // lines to double-click.
    f.openDatabase(f.writeFile("db.xml", databaseText(ru("1,A,,:1,Стол,,;2,Стул,,|2,B,,"))));

    TForm3* move = f.window<TForm3>("Form3");
    TForm4* search = f.window<TForm4>("Form4");
    if (inFront.startsWith("search")) {
        vorsel::test::openSearch(f, f.control<QAction>("N7"));
        vorsel::test::search(*search, ru("Ст"));
    }
    if (inFront == "move")
        doubleClickLine(f.control<ListBox>("ListBox1"), 0);
    if (inFront == "search and move")
        doubleClickLine(vorsel::test::named<ListBox>(search, "ListBox1"), 1);
    // Without this the later check that the main window is still disabled would prove nothing
    // about closing About.
    QVERIFY(!f->isEnabled());
    QCOMPARE(move->isVisible(), inFront.endsWith("move"));

    if (byButton)
        clickThroughWindow(vorsel::test::named<QPushButton>(about, "Button1"));
    else
        closeByTitleBar(about);
    QVERIFY(!about->isVisible());
    // The main window belongs to the window in front, so closing About must not enable it, unlike
    // in the test above.
    QVERIFY(!f->isEnabled());

    // The window in front still hands the main window back when it closes.
    if (move->isVisible()) {
        clickThroughWindow(vorsel::test::named<QPushButton>(move, "Button2"));
        // With "search and move", the search window is still open here, so the main window stays
        // disabled until that closes too; with "move" alone it is enabled at once.
        QCOMPARE(f->isEnabled(), !search->isVisible());
        QVERIFY(search->isEnabled());
    }
    if (search->isVisible())
        closeByTitleBar(search);
    QVERIFY(f->isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// The label column holds object names. The test also requires each URL to end with the label's
// text, so a label may leave out the scheme but not change the rest.
void AboutWindowTest::linksOpenWithTheDefaultHandler_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("mail") << "Label2" << QUrl("mailto:torvin@example.org");
    QTest::newRow("developer") << "Label3" << QUrl("https://example.org/torvin");
    QTest::newRow("first translator") << "Label8" << QUrl("https://example.org/translation");
    QTest::newRow("second translator") << "Label9" << QUrl("https://example.org/community");
}

void AboutWindowTest::linksOpenWithTheDefaultHandler()
{
    QFETCH(QString, label);
    QFETCH(QUrl, url);

    // Must be in place before the click, or the link would go to the system. Declared first, it
    // also outlives the fixture.
    LinkCatcher catcher;
    MainWindowFixture f;
    f.control<QAction>("N18")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(f.window<TForm2>("Form2")));
    auto* link = f.window<TForm2>("Form2")->findChild<LinkLabel*>(label);
    QVERIFY(link);
    clickThroughWindow(link);
    // Comparing the whole list also catches a link opened twice.
    QCOMPARE(catcher.opened, QList<QUrl>{url});
    // The address shown is the one opened.
    QVERIFY2(url.toString().endsWith(link->text()), qPrintable(link->text()));
    QVERIFY(f.window<TForm2>("Form2")->isVisible());
}

void AboutWindowTest::aLinkThatCannotOpenShowsNothing()
{
    MainWindowFixture f;
    f.control<QAction>("N18")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(f.window<TForm2>("Form2")));
    // No handler for any scheme: the offscreen system refuses each link, and only says so in the log.
    for (LinkLabel* link : {f.control<LinkLabel>("Form2", "Label2"), f.control<LinkLabel>("Form2", "Label3"),
                            f.control<LinkLabel>("Form2", "Label8"), f.control<LinkLabel>("Form2", "Label9")}) {
        // Has to come before the click that logs the warning. Qt Test fails the test if an
        // expected message never arrives, so this also proves that each link was really tried.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl.*example\\.org")));
        clickThroughWindow(link);
    }
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
    QVERIFY(f.window<TForm2>("Form2")->isVisible());
}

void AboutWindowTest::englishCaptionsLeaveTheLinks()
{
    MainWindowFixture f;
    TForm2* about = f.window<TForm2>("Form2");
    // Taken before the language changes, so the links are compared with their own earlier text.
    const QStringList links{vorsel::test::named<LinkLabel>(about, "Label2")->text(),
                            vorsel::test::named<LinkLabel>(about, "Label3")->text(),
                            vorsel::test::named<LinkLabel>(about, "Label8")->text(),
                            vorsel::test::named<LinkLabel>(about, "Label9")->text()};
    f.control<QAction>("English1")->trigger();
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QCOMPARE(withoutMnemonic(vorsel::test::named<QPushButton>(about, "Button1")->text()), QStringLiteral("Ok"));
    QCOMPARE(vorsel::test::named<QLabel>(about, "Label1")->text(), QStringLiteral("Torvin"));
    QCOMPARE(vorsel::test::named<QLabel>(about, "Label6")->text(), QStringLiteral("Translation team"));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    QCOMPARE((QStringList{vorsel::test::named<LinkLabel>(about, "Label2")->text(),
                          vorsel::test::named<LinkLabel>(about, "Label3")->text(),
                          vorsel::test::named<LinkLabel>(about, "Label8")->text(),
                          vorsel::test::named<LinkLabel>(about, "Label9")->text()}),
             links);
}

// The moc include below has to follow the class, because Q_OBJECT is used in a source file and the
// generated code needs the full definition.
VORSEL_TEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
