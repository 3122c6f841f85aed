/*
 * Checks that Clock::now() returns a fixed moment while one is set and the system time otherwise;
 * cleanup() lifts the fixed moment after each test.
 */
#include "platform/clock.h"
#include "support/test_main.h"

#include <QtTest>

using namespace vorsel;

class ClockTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::setFixed(QDateTime()); }

    void fixedMomentStands();
    void invalidMomentLetsTheClockRun();
};

void ClockTest::fixedMomentStands()
{
    const QDateTime moment(QDate(2011, 3, 5), QTime(9, 7, 2));
    Clock::setFixed(moment);
    QCOMPARE(Clock::now(), moment);
    // Lets real time pass, so a clock that merely started at the given moment would fail the
    // second comparison.
    QTest::qWait(20);
    QCOMPARE(Clock::now(), moment);
}

void ClockTest::invalidMomentLetsTheClockRun()
{
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    Clock::setFixed(QDateTime());

    // Reading the system time on both sides brackets the result without needing a tolerance.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(before <= now);
    QVERIFY(now <= after);
    QCOMPARE(now.timeSpec(), Qt::LocalTime);
}

VORSEL_TEST_GUILESS_MAIN(ClockTest)
#include "clock_test.moc"
