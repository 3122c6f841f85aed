// A program stopped by a signal while it runs, in-process: a question on screen is closed unanswered, the unsaved
// changes go to a recovery copy, and the next start says where that copy is.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "options/options.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace vorsel;
using namespace vorsel::test;

// The first test makes the program leave recovery-copies.txt behind; the second writes that note
// by hand and checks what a start does with it, so the two agree only through the format of the
// file.
class SignalCloseTest : public QObject
{
    Q_OBJECT
private slots:
    void signalAnswersNoQuestion();
    void nextStartNamesTheCopies_data();
    void nextStartNamesTheCopies();
};

void SignalCloseTest::signalAnswersNoQuestion()
{
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), databaseText(QStringLiteral("101,Physics,,")));
    const QByteArray before = f.readFile(database);
    f.openDatabase(database);
    f.trigger(QStringLiteral("N9"));
    // With automatic saving on, the added room would not stay unsaved and no recovery copy would
    // be needed, so the test first makes sure that N9 switched it off.
    QVERIFY(!f.options().value(Options::Flag::AutoSave));
    f.typeRoomFields({QStringLiteral("102"), QStringLiteral("Chemistry"), QString(), QStringLiteral("Ivanov")});
    QTest::mouseClick(f.control<QPushButton>(QStringLiteral("Button3")), Qt::LeftButton);
    QCOMPARE(f.roomLines().size(), 2);
    QCOMPARE(f.takeBoxTexts(), QStringList());

    // The logout comes while a dialog of the program waits for an answer that nobody is there to give.
    DialogScript::reset();
    // Must come before the raise below: by default SIGTERM ends the process, and the test with it.
    f.program().listenForQuitSignals();
    QDialog question(&f.form());
    question.setObjectName(QStringLiteral("WaitingDialog"));
    bool gaveUp = false;
    // A zero timer fires only once an event loop runs, so the signal arrives inside
    // question.exec() and not before it.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Keeps a failure from hanging the test: a dialog that the signal leaves open is accepted
    // after ten seconds, and exec() then returns Accepted instead of Rejected. With the dialog as
    // context, the timer cannot fire after it is gone.
    QTimer::singleShot(10000, &question, [&] {
        gaveUp = true;
        question.accept();
    });
    QCOMPARE(question.exec(), int(QDialog::Rejected));
    QVERIFY(!gaveUp);
    // The window may close only in a later turn of the event loop, after exec() has returned,
    // hence the wait.
    QTRY_VERIFY(!f->isVisible());
    QVERIFY(f.program().closingOnSignal());

    // Room 102 may appear only in the copy; the database itself keeps its bytes.
    QCOMPARE(f.readFile(database), before);
    const QDir backup(f.path(QStringLiteral("backup")));
    // The name carries a time, so it is matched by pattern.
    const QStringList copies = backup.entryList({QStringLiteral("school recovery *.xml")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(databaseDescription(f.readFile(backup.filePath(copies.first()))),
             QStringLiteral("101,Physics,,|102,Chemistry,,Ivanov"));
    // One full path a line, each ended by a newline, the form the other test writes by hand.
    QCOMPARE(QString::fromUtf8(f.readFile(f.path(QStringLiteral("recovery-copies.txt")))),
             backup.filePath(copies.first()) + QLatin1Char('\n'));
    QVERIFY(f.readFile(f.path(QStringLiteral("settings.ini"))).contains("Autosave=0"));

    // Another signal while the program closes adds nothing.
    ::raise(SIGTERM);
    QTest::qWait(50);
    // Counts whatever lies in the folder, so a second copy under another name would show too.
    QCOMPARE(backup.entryList(QDir::Files).size(), 1);
}

void SignalCloseTest::nextStartNamesTheCopies_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QString>("expected");
    const QStringList one{QStringLiteral("/home/u/.local/share/vorsel/backup/school recovery 01-09-2026 08-00-00.xml")};
    // The copies lie in different folders, so the message has to give full paths, one a line.
    // Neither file is created by the test.
    const QStringList two{one.first(), QStringLiteral("/srv/office recovery 02-09-2026 17-30-05.xml")};
    QTest::newRow("Russian, one copy")
        << QByteArray("Russian") << one
        << ru("Программа была закрыта системой (выход из сеанса или выключение компьютера), когда в базе были "
              "несохранённые изменения. Они записаны в копию:\n")
            + one.first();
    QTest::newRow("English, two copies")
        << QByteArray("English") << two
        << QStringLiteral(
               "The program was closed by the system (a logout or a shutdown) while the database had unsaved "
               "changes. They were written to a copy:\n")
            + two.join(QLatin1Char('\n'));
}

void SignalCloseTest::nextStartNamesTheCopies()
{
    QFETCH(QByteArray, language);
    QFETCH(QStringList, copies);
    QFETCH(QString, expected);
    MainWindowFixture f;
    f.writeFile(QStringLiteral("settings.ini"), "[Other]\nStart=0\nLanguage=" + language + "\n");
    const QString note
        = f.writeFile(QStringLiteral("recovery-copies.txt"), copies.join(QLatin1Char('\n')).toUtf8() + "\n");

    // Queued ahead because the box comes up during show().
    DialogScript::queueAnswer(ResultOk);
    f.program().show();
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    QCOMPARE(DialogScript::shownBoxes().first().icon, BoxIcon::Information);
    QCOMPARE(DialogScript::shownBoxes().first().text, expected);
    // Told once.
    QVERIFY(!QFile::exists(note));
    // A second show() plays the part of another start: with the note gone, the count of boxes
    // stays at one.
    f.program().show();
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(SignalCloseTest)
#include "signal_close_test.moc"
