/*
 * Follows settings.ini through a round trip: a start reads it into the language, the menu options
 * and the welcome window, and closing the main window writes the options back. MainWindowFixture
 * starts the program on the bytes given to RealStartUp, or without a settings file when it gets
 * none. The tests then trigger actions, queue the answer to a message box before the step that
 * raises it, close the window and compare the file byte for byte. Option states are compared as
 * strings of eleven digits from optionMarks(), both against the data rows and between two runs.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "settings/tform5.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using vorsel::test::MainWindowFixture;
using vorsel::test::RealStartUp;
using vorsel::test::ru;

namespace {

// The marks of N21, N9, N20, N24-N27 and N28-N31, as '1' for ticked and '0' for not.
QString optionMarks(TForm1& form)
{
    QString marks;
    // The order of this list is fixed by the tests: data rows count the digits by position, and
    // startUpAppliesTheFile() takes the first three as N21, N9 and N20. Moving an item would shift
    // the expected strings.
    for (QAction* item : {vorsel::test::named<QAction>(&form, "N21"), vorsel::test::named<QAction>(&form, "N9"),
                          vorsel::test::named<QAction>(&form, "N20"), vorsel::test::named<QAction>(&form, "N24"),
                          vorsel::test::named<QAction>(&form, "N25"), vorsel::test::named<QAction>(&form, "N26"),
                          vorsel::test::named<QAction>(&form, "N27"), vorsel::test::named<QAction>(&form, "N28"),
                          vorsel::test::named<QAction>(&form, "N29"), vorsel::test::named<QAction>(&form, "N30"),
                          vorsel::test::named<QAction>(&form, "N31")})
        marks += item->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return marks;
}

// The state without a settings file: the third, seventh and eleventh digits are 0, so N20, N27 and
// N31 start unticked and the other eight ticked.
const char* const kDesignedMarks = "11011101110";

// The state of kDesignedMarks as exit writes it. Start, Autosave and Backup stand for N21, N9 and
// N20, though the file has them in another order. The classroom section holds N24 to N27 and the
// stock section N28 to N31, both as Number, Name, Description, Responsible. Tests compare bytes,
// so the order of sections and the blank lines count too.
const QByteArray kDesignedFile = "[Other]\n"
                                 "Language=Русский\n"
                                 "Autosave=1\n"
                                 "Backup=0\n"
                                 "Start=1\n"
                                 "\n"
                                 "[List of classroom]\n"
                                 "Number=1\n"
                                 "Name=1\n"
                                 "Description=1\n"
                                 "Responsible=0\n"
                                 "\n"
                                 "[List of stock]\n"
                                 "Number=1\n"
                                 "Name=1\n"
                                 "Description=1\n"
                                 "Responsible=0\n";

// Answers the welcome window's question with Yes and clicks "Применить".
void applyWelcomeWindow(MainWindowFixture& f)
{
    // The answer has to be queued first, because the click itself raises the question and the
    // window must be hidden once the click returns. A QVERIFY that fails here leaves just this
    // helper: the test is marked as failed, but its caller goes on.
    DialogScript::queueAnswer(ResultYes);
    QTest::mouseClick(f.control<QPushButton>("Form5", "Button1"), Qt::LeftButton);
    QVERIFY(!f.window<TForm5>("Form5")->isVisible());
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the test of the same name, which then runs once per row. Each test builds its own
// MainWindowFixture, so options do not carry over from one to the next.
class SettingsFileTest : public QObject
{
    Q_OBJECT
private slots:
    void missingFileGivesTheWelcomeWindowInRussian();
    void startUpAppliesTheFile_data();
    void startUpAppliesTheFile();
    void exitWritesEveryOption_data();
    void exitWritesEveryOption();
    void exitKeepsWhatElseTheFileHolds();
    void noToTheExitQuestionLeavesTheFile();
    void unwritableFileIsReportedAndTheProgramCloses_data();
    void unwritableFileIsReportedAndTheProgramCloses();
    void oversizedFileIsReportedOnceAndKept();
};

void SettingsFileTest::missingFileGivesTheWelcomeWindowInRussian()
{
    MainWindowFixture f{RealStartUp{}};
    QVERIFY(f.window<TForm5>("Form5")->isVisible());
    QVERIFY(f.control<QAction>("N12")->isChecked());
    QVERIFY(!f.control<QAction>("English1")->isChecked());
    QCOMPARE(f.control<QComboBox>("Form5", "ComboBox1")->currentIndex(), 0);
    // CheckBox1, CheckBox2 and CheckBox3 show Start, Autosave and Backup, so ticked, ticked,
    // unticked agrees with the leading 110 of kDesignedMarks.
    QVERIFY(f.control<QCheckBox>("Form5", "CheckBox1")->isChecked());
    QVERIFY(f.control<QCheckBox>("Form5", "CheckBox2")->isChecked());
    QVERIFY(!f.control<QCheckBox>("Form5", "CheckBox3")->isChecked());
    QCOMPARE(optionMarks(f.form()), QString::fromLatin1(kDesignedMarks));
    QVERIFY(f->CurrentFileName().isEmpty());
    QCOMPARE(f.panel(0), QString());
    QCOMPARE(f.takeBoxTexts(), QStringList());
    // A start alone must not create the file; it is written when the main window closes. The
    // unwritable-file test depends on this, as it puts a folder under that name after the start.
    QVERIFY(!QFile::exists(f.path("settings.ini")));
}

// A key that a row leaves out keeps its designed value, so the marks differ from kDesignedMarks
// just in the digits of the keys the row sets. Rows without a welcome window leave checkBoxes
// empty, since it is not compared for them.
void SettingsFileTest::startUpAppliesTheFile_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("marks"); // after the welcome window, if any, was applied as it came
    QTest::addColumn<QString>("checkBoxes"); // CheckBox2 and CheckBox3 as the welcome window came up
    QTest::addColumn<QString>("panel1");

    const QString automatic = ru("Авто-сохранение");
    const QString manual = ru("Ручное сохранение");
    // The value of Language is matched with its case: "english" is not taken for "English" and the
    // language stays Russian. Names of sections and keys are matched in any case, as the row with
    // "[other]" and "start" shows.
    QTest::newRow("english in small letters stays Russian")
        << QByteArray("[Other]\nLanguage=english\n") << true << false << kDesignedMarks << "10" << automatic;
    QTest::newRow("English") << QByteArray("[Other]\nLanguage=English\n") << true << true << kDesignedMarks << "10"
                             << "Autosave";
    QTest::newRow("names in any case") << QByteArray("[other]\nstart=0\n") << false << false << "01011101110"
                                       << "" << automatic;
    QTest::newRow("Start and Autosave off")
        << QByteArray("[Other]\nStart=0\nAutosave=0\n") << false << false << "00011101110"
        << "" << manual;
    // Text that is not a number gives way to the default instead of counting as 0, so N9 keeps its
    // 1. The next row expects the same when the value passes through CheckBox2.
    QTest::newRow("Autosave not a number, without welcome")
        << QByteArray("[Other]\nStart=0\nAutosave=abc\n") << false << false << "01011101110"
        << "" << automatic;
    QTest::newRow("Autosave not a number, with welcome")
        << QByteArray("[Other]\nAutosave=abc\n") << true << false << kDesignedMarks << "10" << automatic;
    QTest::newRow("Autosave off, with welcome") << QByteArray("[Other]\nAutosave=0\n") << true << false << "10011101110"
                                                << "00" << manual;
    // "0x1" is read as the number 1, so the third digit turns from 0 to 1.
    QTest::newRow("Backup hexadecimal, without welcome")
        << QByteArray("[Other]\nStart=0\nBackup=0x1\n") << false << false << "01111101110"
        << "" << automatic;
    QTest::newRow("Backup hexadecimal, with welcome")
        << QByteArray("[Other]\nBackup=0x1\n") << true << false << "11111101110"
        << "11" << automatic;
    // A number other than 0 and 1 also ticks: Responsible=2 sets N31. Traced by position, Start=0
    // with the two defaults gives 010, the classroom keys give 0001, and stock gives 1111, three
    // of them defaults.
    QTest::newRow("list flags") << QByteArray("[Other]\nStart=0\n[List of classroom]\nNumber=0\nName=0\n"
                                              "Description=0\nResponsible=1\n[List of stock]\nResponsible=2\n")
                                << false << false << "01000011111"
                                << "" << automatic;
    QTest::newRow("item flags off") << QByteArray("[List of stock]\nNumber=0\nName=0\nDescription=0\n") << true << false
                                    << "11011100000"
                                    << "10" << automatic;
}

void SettingsFileTest::startUpAppliesTheFile()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, welcome);
    QFETCH(bool, english);
    QFETCH(QString, marks);
    QFETCH(QString, checkBoxes);
    QFETCH(QString, panel1);

    MainWindowFixture f{RealStartUp{settings}};
    QCOMPARE(f.window<TForm5>("Form5")->isVisible(), welcome);
    // The language takes effect during the start, whether or not the welcome window is up, so
    // these checks come before the window is applied.
    QCOMPARE(f.control<QAction>("English1")->isChecked(), english);
    QCOMPARE(f.control<QAction>("N12")->isChecked(), !english);
    QCOMPARE(f->windowTitle(),
             english ? QStringLiteral("Program of working with stock data base by Torvin")
                     : ru("Программа для работы с базой данных инвентаря by Torvin"));
    QCOMPARE(f.control<QComboBox>("Form5", "ComboBox1")->currentIndex(), english ? 1 : 0);
    if (welcome) {
        const QString shown
            = QString(f.control<QCheckBox>("Form5", "CheckBox2")->isChecked() ? QLatin1Char('1') : QLatin1Char('0'))
            + (f.control<QCheckBox>("Form5", "CheckBox3")->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
        QCOMPARE(shown, checkBoxes);
        // Until the welcome window closes, the options it carries stay as designed.
        QCOMPARE(optionMarks(f.form()).left(3), QStringLiteral("110"));
        // Applying copies the check boxes into the options. With Autosave=0 the window comes up
        // showing 00 while the menu still reads 110; afterwards the menu reads 100.
        applyWelcomeWindow(f);
    }
    QCOMPARE(optionMarks(f.form()), marks);
    QCOMPARE(f.panel(0), QString());
    QCOMPARE(f.panel(1), panel1);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SettingsFileTest::exitWritesEveryOption_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("as designed") << false << kDesignedFile;
    QTest::newRow("changed from the menu") << true
                                           << QByteArray("[Other]\n"
                                                         "Language=English\n"
                                                         "Autosave=0\n"
                                                         "Backup=1\n"
                                                         "Start=0\n"
                                                         "\n"
                                                         "[List of classroom]\n"
                                                         "Number=0\n"
                                                         "Name=1\n"
                                                         "Description=1\n"
                                                         "Responsible=0\n"
                                                         "\n"
                                                         "[List of stock]\n"
                                                         "Number=1\n"
                                                         "Name=1\n"
                                                         "Description=1\n"
                                                         "Responsible=1\n");
}

void SettingsFileTest::exitWritesEveryOption()
{
    QFETCH(bool, change);
    QFETCH(QByteArray, expected);

    MainWindowFixture f{RealStartUp{}};
    applyWelcomeWindow(f);
    if (change) {
        // The triggers reverse designed states: N9 gives Autosave=0, N20 Backup=1, N21 Start=0,
        // N24 Number=0 for classrooms and N31 Responsible=1 for stock. English1 changes the
        // Language line.
        for (QAction* item : {f.control<QAction>("English1"), f.control<QAction>("N9"), f.control<QAction>("N20"),
                              f.control<QAction>("N21"), f.control<QAction>("N24"), f.control<QAction>("N31")})
            item->trigger();
        DialogScript::queueAnswer(ResultYes); // automatic saving is off: the exit question comes
    }
    QVERIFY(f->close());
    QCOMPARE(f.readFile(f.path("settings.ini")), expected);
    // Nothing left in the queue means that the exit question really came in the changed case and
    // used up the Yes.
    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(f.unexpectedDialogs(), 0);

    // The next start reads back what this one wrote.
    MainWindowFixture next{RealStartUp{expected}};
    // The designed file has Start=1, so the welcome window comes up and has to be applied before
    // the options count. The changed file has Start=0 and sets them without it.
    if (next.window("Form5")->isVisible())
        applyWelcomeWindow(next);
    QCOMPARE(optionMarks(next.form()), optionMarks(f.form()));
    QCOMPARE(next.control<QAction>("English1")->isChecked(), change);
}

void SettingsFileTest::exitKeepsWhatElseTheFileHolds()
{
    // Holds a section and a key that are not settings, hand-written comments, names in other case
    // and CRLF line ends, and lacks the classroom section. The start=0 line keeps the welcome
    // window away.
    const QByteArray before = "; written by hand\r\n"
                              "[Window]\r\n"
                              "Left=10\r\n"
                              "\r\n"
                              "[other]\r\n"
                              "start=0\r\n"
                              "Language=English\r\n"
                              "Theme=dark\r\n"
                              "\r\n"
                              "[List of stock]\r\n"
                              "; number first\r\n"
                              "NUMBER=1\r\n";
    MainWindowFixture f{RealStartUp{before}};
    QVERIFY(!f.window<TForm5>("Form5")->isVisible());
    // Turns N27 from 0 to 1, to be found again as Responsible=1 in the added classroom section.
    // Autosave is absent and so stays on, which is why close() needs no answer here.
    f.control<QAction>("N27")->trigger();
    QVERIFY(f->close());
    // Lines already there keep their place and spelling: NUMBER=1 is recognised and gets no second
    // Number line. Missing keys go to the end of their section, before the blank line, so Autosave
    // and Backup follow Theme. The missing section goes to the end of the file, and added lines
    // end in CRLF like the rest.
    QCOMPARE(f.readFile(f.path("settings.ini")),
             QByteArray("; written by hand\r\n"
                        "[Window]\r\n"
                        "Left=10\r\n"
                        "\r\n"
                        "[other]\r\n"
                        "start=0\r\n"
                        "Language=English\r\n"
                        "Theme=dark\r\n"
                        "Autosave=1\r\n"
                        "Backup=0\r\n"
                        "\r\n"
                        "[List of stock]\r\n"
                        "; number first\r\n"
                        "NUMBER=1\r\n"
                        "Name=1\r\n"
                        "Description=1\r\n"
                        "Responsible=0\r\n"
                        "\r\n"
                        "[List of classroom]\r\n"
                        "Number=1\r\n"
                        "Name=1\r\n"
                        "Description=1\r\n"
                        "Responsible=1\r\n"));
}

void SettingsFileTest::noToTheExitQuestionLeavesTheFile()
{
    const QByteArray before = "[Other]\nStart=0\nAutosave=0\n";
    MainWindowFixture f{RealStartUp{before}};
    // Gives the exit something to save: a write would now bring Backup=1 into the file, so
    // unchanged bytes show that the question comes before any writing.
    f.control<QAction>("N20")->trigger();
    DialogScript::queueAnswer(ResultNo);
    QVERIFY(!f->close());
    QVERIFY(f->isVisible());
    QCOMPARE(f.takeBoxTexts(), QStringList{ru("Автосохранение отключено! Вы действительно хотите выйти?")});
    QCOMPARE(f.readFile(f.path("settings.ini")), before);
}

void SettingsFileTest::unwritableFileIsReportedAndTheProgramCloses_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("framing");
    QTest::newRow("Russian") << false << ru("Не удалось сохранить настройки в файл %1:\n");
    QTest::newRow("English") << true << QStringLiteral("Could not save the settings to the file %1:\n");
}

void SettingsFileTest::unwritableFileIsReportedAndTheProgramCloses()
{
    QFETCH(bool, english);
    QFETCH(QString, framing);

    MainWindowFixture f{RealStartUp{}};
    applyWelcomeWindow(f);
    if (english)
        f.control<QAction>("English1")->trigger();
    // A folder in the file's place cannot be replaced by a file.
    QVERIFY(QDir(f.folder()).mkpath(QStringLiteral("settings.ini/kept")));
    // Drops the welcome window's question, so that the count of boxes below covers the exit alone.
    f.takeBoxTexts();
    DialogScript::queueAnswer(ResultOk);

    // A failed save is reported but must not hold the program open: close() still succeeds.
    QVERIFY(f->close());
    QVERIFY(!f->isVisible());
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    const QString prefix = framing.arg(f.path(QStringLiteral("settings.ini")));
    QVERIFY2(boxes.first().startsWith(prefix), qPrintable(boxes.first()));
    // The framing ends with a line break, and text has to follow it to tell the user why the save
    // failed. Its wording is left open.
    QVERIFY2(boxes.first().size() > prefix.size(), "no reason given");
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    QVERIFY(QFileInfo(f.path(QStringLiteral("settings.ini/kept"))).isDir());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SettingsFileTest::oversizedFileIsReportedOnceAndKept()
{
    // Read, this would turn the welcome window off; the limit itself is the INI file's own test.
    QByteArray oversized = "[Other]\nStart=0\n;";
    // The 17 bytes before, 1,048,576 times x and the line break make 1,048,594 bytes, 18 more than
    // 1 MiB. The filler stands behind a semicolon, so it is one long comment.
    oversized += QByteArray(1024 * 1024, 'x') + '\n';
    // The report comes while the window starts, before a script could answer it: the fixture's guard closes it.
    MainWindowFixture f{RealStartUp{oversized}};
    QCOMPARE(f.takeBoxTexts(),
             QStringList{ru("Файл настроек %1 больше 1 МиБ: он не прочитан и не будет перезаписан, "
                            "настройки взяты по умолчанию")
                             .arg(f.path("settings.ini"))});
    // The default Start=1 is in force here, not the 0 in the file.
    QVERIFY(f.window<TForm5>("Form5")->isVisible());
    applyWelcomeWindow(f);
    f.takeBoxTexts();
    // Changes an option, so that a save on exit would have something new to write. The close must
    // still leave the file alone and must not repeat the report.
    f.control<QAction>("N24")->trigger();
    QVERIFY(f->close());
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.readFile(f.path("settings.ini")), oversized);
}

// The Q_OBJECT class is defined in this .cpp file, so the moc output has to be included here,
// after the class.
VORSEL_TEST_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
