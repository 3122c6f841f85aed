/*
 * Drives the welcome window, Form5, as a user would and watches what reaches the main window. Its
 * check boxes merely hold their state until the window closes, which takes a Yes to the question
 * and, for create and open, a chosen file as well; after that they set the options N21, N9 and
 * N20. The language chooser is different and acts at once. Answers and file names must be queued
 * before the click that asks for them. takeBoxTexts() then tells which boxes came up since it was
 * last called.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/accessibility.h"

#include "about/tform2.h"
#include "settings/tform5.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace vorsel;
using vorsel::test::clickThroughWindow;
using vorsel::test::MainWindowFixture;
using vorsel::test::RealStartUp;
using vorsel::test::ru;

namespace {

// Button1, BitBtn1 and BitBtn2 all ask this before they act. The text follows the language in
// force, so the test that switches to English compares with its own string.
const QString kQuestion = ru("Вы уверены, что данные настройки будут вам удобны?");

} // namespace

class WelcomeWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void comesUpModalToTheMainWindow();
    void closingAppliesTheCheckBoxes_data();
    void closingAppliesTheCheckBoxes();
    void applyAnsweredNoKeepsTheWindow();
    void createOrOpen_data();
    void createOrOpen();
    void languageChooserSwitchesAtOnce();
    void checkBox1SaysWhatTickingMeans();
    void helpDoesNothing();
    void aboutWindowOpenedFromHereTakesClicks();
};

void WelcomeWindowTest::comesUpModalToTheMainWindow()
{
    MainWindowFixture f{RealStartUp{}};
    TForm5* welcome = f.window<TForm5>("Form5");
    QVERIFY(QTest::qWaitForWindowExposed(welcome));
    QCOMPARE(welcome->windowTitle(), ru("Окно приветствия"));
    QCOMPARE(welcome->size(), QSize(442, 423));
    // The title bar offers neither a close button nor a system menu, and no way to minimise or
    // maximise.
    QVERIFY(!(welcome->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    QVERIFY(!(welcome->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(welcome->palette().color(QPalette::Window), QColor(176, 201, 247));

    // The main window takes no click meanwhile: "Добавить" would warn that no database is open.
    clickThroughWindow(f.control<QPushButton>("Button3"));
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
    QVERIFY(welcome->isVisible());
}

void WelcomeWindowTest::closingAppliesTheCheckBoxes_data()
{
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<QString>("marks"); // N21, N9, N20 afterwards
    QTest::addColumn<QString>("panel1");
    QTest::addColumn<QString>("panel2");

    const QString automatic = ru("Авто-сохранение");
    const QString backupOff = ru("Резервное копирование отключено");
    // Clicking a box flips it from its start state of 1, 1, 0. CheckBox1 goes to N21, CheckBox2 to
    // N9 and CheckBox3 to N20, so clicking all three ends in 001. Panel 1 reports automatic saving
    // and panel 2 backup copies.
    QTest::newRow("as the start-up set them") << QStringList() << "110" << automatic << backupOff;
    QTest::newRow("start window cleared") << QStringList{"CheckBox1"} << "010" << automatic << backupOff;
    QTest::newRow("automatic saving cleared")
        << QStringList{"CheckBox2"} << "100" << ru("Ручное сохранение") << backupOff;
    QTest::newRow("backup copies ticked")
        << QStringList{"CheckBox3"} << "111" << automatic << ru("Резервное копирование включено");
    QTest::newRow("all three changed") << QStringList{"CheckBox1", "CheckBox2", "CheckBox3"} << "001"
                                       << ru("Ручное сохранение") << ru("Резервное копирование включено");
}

void WelcomeWindowTest::closingAppliesTheCheckBoxes()
{
    QFETCH(QStringList, clicked);
    QFETCH(QString, marks);
    QFETCH(QString, panel1);
    QFETCH(QString, panel2);

    MainWindowFixture f{RealStartUp{}};
    for (const QString& name : clicked) {
        // Found by a name from the data row, so a misspelt name fails here with that name in the
        // message instead of clicking on a null pointer.
        auto* box = f.window<TForm5>("Form5")->findChild<QCheckBox*>(name);
        QVERIFY2(box, qPrintable(name));
        clickThroughWindow(box);
    }
    // Nothing reaches the options before the window closes.
    QVERIFY(f.control<QAction>("N21")->isChecked() && f.control<QAction>("N9")->isChecked()
            && !f.control<QAction>("N20")->isChecked());

    DialogScript::queueAnswer(ResultYes);
    clickThroughWindow(f.control<QPushButton>("Form5", "Button1"));
    QVERIFY(!f.window<TForm5>("Form5")->isVisible());
    QCOMPARE(f.takeBoxTexts(), QStringList{kQuestion});
    QCOMPARE(DialogScript::shownBoxes().last().buttons, BoxButtons::YesNo);
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Confirmation);
    // The window keeps the answer that closed it, Yes here; a No is kept in the same way although
    // the window then stays open.
    QCOMPARE(f.window<TForm5>("Form5")->dialogAnswer(), int(ResultYes));

    QString shown;
    for (QAction* item : {f.control<QAction>("N21"), f.control<QAction>("N9"), f.control<QAction>("N20")})
        shown += item->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(shown, marks);
    QCOMPARE(f.panel(0), QString());
    QCOMPARE(f.panel(1), panel1);
    QCOMPARE(f.panel(2), panel2);
    // The main window is usable again: "Добавить" now warns.
    DialogScript::queueAnswer(ResultOk);
    // The warning appears because no database is open, which shows that the click now reaches the
    // main window.
    clickThroughWindow(f.control<QPushButton>("Button3"));
    QCOMPARE(f.takeBoxTexts(), QStringList{ru("Сначала откройте фаил")});
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// A No must leave nothing half done: the window stays, and the cleared CheckBox2 has changed
// neither N9 nor the text in panel 1.
void WelcomeWindowTest::applyAnsweredNoKeepsTheWindow()
{
    MainWindowFixture f{RealStartUp{}};
    clickThroughWindow(f.control<QCheckBox>("Form5", "CheckBox2"));
    DialogScript::queueAnswer(ResultNo);
    clickThroughWindow(f.control<QPushButton>("Form5", "Button1"));
    QVERIFY(f.window<TForm5>("Form5")->isVisible());
    QCOMPARE(f.takeBoxTexts(), QStringList{kQuestion});
    QCOMPARE(f.window<TForm5>("Form5")->dialogAnswer(), int(ResultNo));
    QVERIFY(f.control<QAction>("N9")->isChecked());
    QCOMPARE(f.panel(1), ru("Авто-сохранение"));
}

// BitBtn1 creates a database and BitBtn2 opens one. The window closes in just the two rows with
// both a Yes and a chosen file. After a No the file dialog never comes up, so chosen is false in
// those rows and is not looked at.
void WelcomeWindowTest::createOrOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chosen"); // the file dialog is answered with a file, or cancelled
    QTest::addColumn<bool>("closes");

    QTest::newRow("create") << "BitBtn1" << int(ResultYes) << true << true;
    QTest::newRow("create cancelled") << "BitBtn1" << int(ResultYes) << false << false;
    QTest::newRow("create answered no") << "BitBtn1" << int(ResultNo) << false << false;
    QTest::newRow("open") << "BitBtn2" << int(ResultYes) << true << true;
    QTest::newRow("open cancelled") << "BitBtn2" << int(ResultYes) << false << false;
    QTest::newRow("open answered no") << "BitBtn2" << int(ResultNo) << false << false;
}

void WelcomeWindowTest::createOrOpen()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(bool, chosen);
    QFETCH(bool, closes);

    MainWindowFixture f{RealStartUp{}};
    const bool open = button == QLatin1String("BitBtn2");
    // To open, a database must exist, and this one lists number 2 before number 1 so that ordering
    // has a visible effect. To create, a path is enough.
    const QString file = open ? f.writeFile("rooms.xml",
                                            "<baza><room1 number=\"2\" name=\"b\"/>"
                                            "<room2 number=\"1\" name=\"a\"/></baza>")
                              : f.path("new.xml");
    // Backup copies ticked: they are applied only when the window closes, after the open.
    clickThroughWindow(f.control<QCheckBox>("Form5", "CheckBox3"));
    DialogScript::queueAnswer(answer);
    // The file dialog follows a Yes, so its reply is queued just for that case; after a No it
    // would stay in the queue unused.
    if (answer == ResultYes) {
        if (chosen)
            DialogScript::queueFileName(file);
        else
            DialogScript::queueFileCancel();
    }
    clickThroughWindow(f.window<TForm5>("Form5")->findChild<QPushButton*>(button));

    QCOMPARE(f.window<TForm5>("Form5")->isVisible(), !closes);
    QCOMPARE(f.takeBoxTexts(), QStringList{kQuestion});
    QCOMPARE(DialogScript::shownFileDialogs().size(), answer == ResultYes ? 1 : 0);
    QCOMPARE(f->CurrentFileName(), closes ? file : QString());
    // N20 starts unticked and CheckBox3 was ticked above, so N20 is ticked exactly when the window
    // has closed and handed over its boxes. After a cancelled dialog the tick stays in the window.
    QCOMPARE(f.control<QAction>("N20")->isChecked(), closes);
    QCOMPARE(f.panel(0), QString());
    if (closes && open) {
        // Opened while automatic saving was on and backup copies off: no copy, and the ordering saved at once. The
        // rooms moved whole, each with just the two attributes it had.
        QCOMPARE(f.roomLines(), QStringList({"1 a ()", "2 b ()"}));
        QVERIFY(!QDir(f.path("backup")).exists());
        QCOMPARE(vorsel::test::databaseDescription(f.readFile(file)),
                 QStringLiteral("1,a,,[attributes number name]|2,b,,[attributes number name]"));
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void WelcomeWindowTest::languageChooserSwitchesAtOnce()
{
    MainWindowFixture f{RealStartUp{}};
    QComboBox* chooser = f.control<QComboBox>("Form5", "ComboBox1");
    // The key press needs the focus on the chooser. Down moves from index 0, Russian, to index 1,
    // English, and the switch must be complete when the key click returns: menu mark, window
    // title, button text and panel 0.
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(chooser->currentIndex(), 1);
    QVERIFY(f.control<QAction>("English1")->isChecked());
    QCOMPARE(f.window<TForm5>("Form5")->windowTitle(), QStringLiteral("Start window"));
    QCOMPARE(withoutMnemonic(f.control<QPushButton>("Form5", "Button1")->text()), QStringLiteral("Apply"));
    QCOMPARE(f.panel(0), QStringLiteral("The program has been switched on enlish language"));
    // The question now comes in English.
    DialogScript::queueAnswer(ResultNo);
    clickThroughWindow(f.control<QPushButton>("Form5", "Button1"));
    QCOMPARE(f.takeBoxTexts(), QStringList{"Are you sure these settings will suit you?"});

    QTest::keyClick(chooser, Qt::Key_Up);
    QCOMPARE(chooser->currentIndex(), 0);
    QVERIFY(f.control<QAction>("N12")->isChecked());
    QCOMPARE(f.window<TForm5>("Form5")->windowTitle(), ru("Окно приветствия"));
    QCOMPARE(f.panel(0), ru("Программа переключена на русский язык"));
    QVERIFY(f.window<TForm5>("Form5")->isVisible());
}

void WelcomeWindowTest::checkBox1SaysWhatTickingMeans()
{
    // Ticked keeps the window for the next start; its caption says so in both languages and after every switch.
    MainWindowFixture f{RealStartUp{}};
    QCheckBox* box = f.control<QCheckBox>("Form5", "CheckBox1");
    QCOMPARE(withoutMnemonic(box->text()), ru("Показывать стартовое окно"));
    // The switch comes from the main window's own handlers here, not from the chooser, so the
    // caption has to follow a language change made outside this window.
    f->English1Click();
    QCOMPARE(withoutMnemonic(box->text()), QStringLiteral("Show this window at startup"));
    f->N12Click();
    QCOMPARE(withoutMnemonic(box->text()), ru("Показывать стартовое окно"));
}

void WelcomeWindowTest::helpDoesNothing()
{
    MainWindowFixture f{RealStartUp{}};
    // Panel 0 is empty after a start, so a marker is set first: the check below then notices new
    // text as well as a cleared panel.
    f.control<QLabel>("StatusPanel0")->setText(QStringLiteral("before"));
    clickThroughWindow(f.control<QPushButton>("Form5", "BitBtn3"));
    QVERIFY(f.window<TForm5>("Form5")->isVisible());
    QVERIFY(!f.window<TForm2>("Form2")->isVisible());
    QCOMPARE(f.panel(0), QStringLiteral("before"));
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void WelcomeWindowTest::aboutWindowOpenedFromHereTakesClicks()
{
    MainWindowFixture f{RealStartUp{}};
    clickThroughWindow(f.control<QPushButton>("Form5", "BitBtn4"));
    TForm2* about = f.window<TForm2>("Form2");
    QVERIFY(about->isVisible());
    // The click further down goes through the window, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // The main window and the welcome window both stay enabled while the about window is up, so
    // closing it has no disabled state to undo.
    QVERIFY(f->isEnabled());
    QVERIFY(f.window<TForm5>("Form5")->isEnabled());

    clickThroughWindow(vorsel::test::named<QPushButton>(about, "Button1"));
    QVERIFY(!about->isVisible());
    QVERIFY(f->isEnabled());
    // Closing the about window leads back to the welcome window, which still waits for its own
    // answer.
    QVERIFY(f.window<TForm5>("Form5")->isVisible());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// As the test class carries Q_OBJECT and is defined in a .cpp file, its moc output is included
// after it.
VORSEL_TEST_MAIN(WelcomeWindowTest)
#include "welcome_window_test.moc"
