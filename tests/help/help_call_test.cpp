/*
 * Opens the user guide in each way the program offers, in both interface languages, and checks
 * which page the browser then shows. Each test builds its own main window fixture, acts on it as a
 * user would, and reads the result from the browser inside the help window. The second test keeps
 * the guide open across language switches.
 */
#include "help/help_window.h"
#include "settings/tform5.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace vorsel;
using vorsel::test::MainWindowFixture;
using vorsel::test::ru;

namespace {

// Serves as a table column, so that one test body can cover every way of calling the guide.
enum class Call { MenuItem, F1, WelcomeButton };

} // namespace

// Needed to store the enum in a test table; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Call)

class HelpCallTest : public QObject
{
    Q_OBJECT
private slots:
    void callShowsTheGuideInTheInterfaceLanguage_data();
    void callShowsTheGuideInTheInterfaceLanguage();
    void theOpenGuideFollowsTheLanguageSwitch();
};

void HelpCallTest::callShowsTheGuideInTheInterfaceLanguage_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    const QString russian = ru("Руководство пользователя Ворселя");
    const QString english = QStringLiteral("Vorsel user guide");
    QTest::newRow("N14, Russian") << Call::MenuItem << false << russian;
    QTest::newRow("N14, English") << Call::MenuItem << true << english;
    QTest::newRow("F1, Russian") << Call::F1 << false << russian;
    QTest::newRow("F1, English") << Call::F1 << true << english;
    QTest::newRow("welcome window, Russian") << Call::WelcomeButton << false << russian;
    QTest::newRow("welcome window, English") << Call::WelcomeButton << true << english;
}

void HelpCallTest::callShowsTheGuideInTheInterfaceLanguage()
{
    QFETCH(Call, call);
    QFETCH(bool, english);
    QFETCH(QString, title);

    MainWindowFixture f;
    if (english)
        f.switchToEnglish();
    auto* help = f.window<HelpWindow>("HelpWindow");
    // The window exists before the call but is hidden, so its being visible later is the work of
    // the call.
    QVERIFY(!help->isVisible());

    switch (call) {
    case Call::MenuItem:
        f.trigger("N14");
        break;
    case Call::F1:
        f->activateWindow();
        // A key press reaches the window's shortcuts only while the window is active, and
        // activation takes some time.
        QVERIFY(QTest::qWaitForWindowActive(&f.form()));
        QTest::keyClick(&f.form(), Qt::Key_F1);
        break;
    case Call::WelcomeButton: {
        auto* welcome = f.window<TForm5>("Form5");
        welcome->showModally(&f.form(), true, false);
        // The click below needs a window that is already on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(welcome));
        vorsel::test::clickThroughWindow(f.control<QPushButton>("Form5", "BitBtn3"));
        break;
    }
    }

    // Tries again for a while, because the window may appear only after further events are
    // handled.
    QTRY_VERIFY(help->isVisible());
    const UiLanguage language = english ? UiLanguage::English : UiLanguage::Russian;
    auto* browser = f.control<QTextBrowser>("HelpWindow", "HelpBrowser");
    QCOMPARE(browser->source(), HelpWindow::pageUrl(language, QString::fromLatin1(HelpPage::Contents)));
    // The address alone would match even if the page had not loaded; the title comes from the page
    // itself.
    QCOMPARE(browser->documentTitle(), title);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void HelpCallTest::theOpenGuideFollowsTheLanguageSwitch()
{
    MainWindowFixture f;
    f.trigger("N14");
    auto* browser = f.control<QTextBrowser>("HelpWindow", "HelpBrowser");
    // A page further in stays shown, now in the other language.
    browser->setSource(HelpWindow::pageUrl(UiLanguage::Russian, QString::fromLatin1(HelpPage::Ordering)));
    f.switchToEnglish();
    QCOMPARE(browser->source(), HelpWindow::pageUrl(UiLanguage::English, QString::fromLatin1(HelpPage::Ordering)));

    // N12 switches back to Russian. Calling the guide again then leads to the contents page, not
    // to the ordering page that was open before.
    f.control<QAction>("N12")->trigger();
    f.trigger("N14");
    QCOMPARE(browser->source(), HelpWindow::pageUrl(UiLanguage::Russian, QString::fromLatin1(HelpPage::Contents)));
}

VORSEL_TEST_MAIN(HelpCallTest)
#include "help_call_test.moc"
