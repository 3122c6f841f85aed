/*
 * Checks which folder AppFolder reports and how it builds file paths in it, first with no override
 * and then with one. The override is shared static state, so it is taken back after each test.
 */
#include "platform/app_folder.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QtTest>

using namespace vorsel;

class AppFolderTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and data row, even a failed one, so an override
    // cannot reach the next test.
    void cleanup() { AppFolder::setOverride(QString()); }

    void executableFolderByDefault();
    void override_data();
    void override();
};

void AppFolderTest::executableFolderByDefault()
{
    QCOMPARE(AppFolder::path(), QCoreApplication::applicationDirPath());
    QCOMPARE(AppFolder::filePath("settings.ini"), QCoreApplication::applicationDirPath() + "/settings.ini");
}

void AppFolderTest::override_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("filePath");

    QTest::newRow("plain") << "/tmp/run"
                           << "/tmp/run"
                           << "/tmp/run/settings.ini";
    // The separator at the end is dropped, so joining the file name does not produce a double
    // slash.
    QTest::newRow("trailing separator") << "/tmp/run/"
                                        << "/tmp/run"
                                        << "/tmp/run/settings.ini";
    QTest::newRow("cyrillic") << "/tmp/Ворсель"
                              << "/tmp/Ворсель"
                              << "/tmp/Ворсель/settings.ini";
}

void AppFolderTest::override()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(QString, filePath);

    AppFolder::setOverride(folder);
    QCOMPARE(AppFolder::path(), path);
    QCOMPARE(AppFolder::filePath("settings.ini"), filePath);

    // A null string removes the override and brings the executable's folder back.
    AppFolder::setOverride(QString());
    QCOMPARE(AppFolder::path(), QCoreApplication::applicationDirPath());
}

VORSEL_TEST_GUILESS_MAIN(AppFolderTest)
#include "app_folder_test.moc"
