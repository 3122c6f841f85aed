// The databases opened last, under Базы данных → Последние файлы (N46): latest first, at most eight, one gone from
// its place greyed with a word, kept in settings.ini for the next start and for another copy of the program.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace vorsel;
using namespace vorsel::test;

namespace {

struct Entry
{
    QString text;
    bool enabled;
    QAction* action;
};

// The menu as a person opens it.
QList<Entry> recentEntries(QWidget* window)
{
    auto* menu = named<QMenu>(window, QStringLiteral("N46"));
    menu->popup(QPoint(0, 0));
    QList<Entry> entries;
    for (QAction* action : menu->actions())
        entries.append({action->text(), action->isEnabled(), action});
    menu->hide();
    return entries;
}

} // namespace

class RecentFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void listsTheLastEightLatestFirst();
    void aMissingFileIsGreyedAndAnEntryOpensItsFile();
};

void RecentFilesTest::listsTheLastEightLatestFirst()
{
    MainWindowFixture f;
    const QList<Entry> none = recentEntries(&f.form());
    QCOMPARE(none.size(), 1);
    QCOMPARE(none[0].text, ru("Список пуст"));
    QVERIFY(!none[0].enabled);

    QStringList paths;
    for (int i = 1; i <= 10; ++i)
        paths << f.writeFile(QStringLiteral("db%1.xml").arg(i), databaseText(QStringLiteral("%1,A,,").arg(i)));
    for (const QString& path : paths)
        f.openDatabase(path);
    // Opened again, the first comes to the head instead of standing twice.
    f.openDatabase(paths[5]);

    const QList<Entry> entries = recentEntries(&f.form());
    QStringList shown;
    for (const Entry& entry : entries) {
        QVERIFY(entry.enabled);
        shown << entry.text;
    }
    const QList<int> expected = {5, 9, 8, 7, 6, 4, 3, 2};
    QStringList wanted;
    for (int i = 0; i < expected.size(); ++i)
        wanted << QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(paths[expected[i]]));
    QCOMPARE(shown, wanted);

    // Kept for the next start, and for another copy of the program on the same settings.
    const std::unique_ptr<Program> next = createWindows(*qApp);
    QStringList nextShown;
    for (const Entry& entry : recentEntries(&next->mainWindow()))
        nextShown << entry.text;
    QCOMPARE(nextShown, wanted);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void RecentFilesTest::aMissingFileIsGreyedAndAnEntryOpensItsFile()
{
    MainWindowFixture f;
    const QString kept = f.writeFile(QStringLiteral("kept.xml"), databaseText(QStringLiteral("1,Kept,,")));
    // An ampersand in the name shows as it is and underlines nothing.
    const QString gone = f.writeFile(QStringLiteral("R&D.xml"), databaseText(QStringLiteral("2,Gone,,")));
    f.openDatabase(kept);
    f.openDatabase(gone);
    f.trigger(QStringLiteral("N17"));
    QVERIFY(QFile::remove(gone));

    QList<Entry> entries = recentEntries(&f.form());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].text,
             QStringLiteral("&1 ") + ru("%1 — нет на диске").arg(QDir::toNativeSeparators(gone).replace("&", "&&")));
    QVERIFY(!entries[0].enabled);
    QVERIFY(entries[1].enabled);
    f.switchToEnglish();
    QVERIFY(recentEntries(&f.form())[0].text.endsWith(QStringLiteral(" — not found")));

    // Chosen, an entry opens its database as the open command does.
    recentEntries(&f.form())[1].action->trigger();
    QCOMPARE(f->CurrentFileName(), kept);
    QCOMPARE(f.roomLines(), QStringList{QStringLiteral("1 Kept ()")});
    QCOMPARE(recentEntries(&f.form())[0].text, QStringLiteral("&1 ") + QDir::toNativeSeparators(kept));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
