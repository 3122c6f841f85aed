/*
 * Checks that a save stopped by the process's file size limit shows one error box and leaves the
 * database file with the bytes it had. The limit is lowered just before the explicit save and put
 * back right after it.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QtTest>

#include <sys/resource.h>

using namespace vorsel;
using namespace vorsel::test;

class FileSizeLimitTest : public QObject
{
    Q_OBJECT

private slots:
    void saveBeyondTheLimitReportsTheError();
};

void FileSizeLimitTest::saveBeyondTheLimitReportsTheError()
{
    // The fixture starts the program's windows as the application does, signal settings included.
    MainWindowFixture fixture;
    QStringList rooms;
    for (int i = 1; i <= 100; ++i)
        rooms << QStringLiteral("%1,Room number %1,long description,Person").arg(i);
    const QByteArray contents = databaseText(rooms.join(QLatin1Char('|')));
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), contents);
    fixture.openDatabase(path);
    fixture.control<QAction>("N9")->trigger(); // automatic saving off: only the explicit save writes
    fixture.takeBoxTexts();
    const QByteArray before = fixture.readFile(path);

    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // Half the starting size, so the hundred rooms cannot be written in full. Only the soft limit
    // drops: an unprivileged process could not raise a lowered hard limit again.
    limited.rlim_cur = rlim_t(contents.size() / 2);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    DialogScript::queueAnswer(ResultOk);
    fixture.control<QAction>("N10")->trigger();
    // Put back before the boxes are checked, because a failing QCOMPARE returns at once and would
    // leave the limit on the process.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);

    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QLatin1String("File too large")), qPrintable(boxes.first()));
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    QCOMPARE(fixture.readFile(path), before);
}

VORSEL_TEST_MAIN(FileSizeLimitTest)
#include "file_size_limit_test.moc"
