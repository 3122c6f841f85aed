#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "support/command_checks.h"
#include "support/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

QByteArray twoRooms()
{
    return databaseText(ru("20,Кабинет химии,второй этаж,Петров:5,Колба,стекло,Иванов|10,Библиотека,,Сидорова"));
}

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class PrintMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void itemsStandBetweenSaveAsAndClose();
    void itemsNeedAnOpenDatabase_data();
    void itemsNeedAnOpenDatabase();
    void cancelledDialogsDoNothing_data();
    void cancelledDialogsDoNothing();
    void pdfIsWrittenWhereTheUserChose_data();
    void pdfIsWrittenWhereTheUserChose();
    void failedWritesNameTheirFile_data();
    void failedWritesNameTheirFile();
    void printShowsThePreview();
};

void PrintMenuTest::itemsStandBetweenSaveAsAndClose()
{
    MainWindowFixture f;
    QStringList entries;
    for (QAction* action : f.control<QMenu>("N1")->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QCOMPARE(entries, QStringList({"N2", "N3", "N4", "N10", "N16", "-", "N32", "N33", "N34", "N35", "-", "N17"}));
    QCOMPARE(f.control<QAction>("N32")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    const QStringList russian = {ru("Печать…"), ru("Сохранить в PDF…"), ru("Экспорт в CSV…"), ru("Импорт из CSV…")};
    const QStringList english = {ru("Print…"), ru("Save as PDF…"), ru("Export to CSV…"), ru("Import from CSV…")};
    const QList<QAction*> items = {f.control<QAction>("N32"), f.control<QAction>("N33"), f.control<QAction>("N34"), f.control<QAction>("N35")};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(withoutMnemonic(items[i]->text()), russian[i]);
    f.control<QAction>("English1")->trigger();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(withoutMnemonic(items[i]->text()), english[i]);
    f.control<QAction>("N12")->trigger();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(withoutMnemonic(items[i]->text()), russian[i]);

    // Ctrl+P reaches the print command, which first wants a database.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    DialogScript::queueAnswer(ResultOk);
    QTest::keyClick(&f.form(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.takeBoxTexts(), QStringList(ru("Сначала откройте фаил")));
}

void PrintMenuTest::itemsNeedAnOpenDatabase_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("english");
    for (const char* item : {"N32", "N33", "N34", "N35"}) {
        QTest::newRow(item) << QString::fromLatin1(item) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 english").arg(QLatin1String(item))))
            << QString::fromLatin1(item) << true;
    }
}

void PrintMenuTest::itemsNeedAnOpenDatabase()
{
    QFETCH(QString, item);
    QFETCH(bool, english);
    MainWindowFixture f;
    // The same guard, word for word, as the search and the other database commands.
    checkNeedsOpenDatabase(f, item, english);
}

void PrintMenuTest::cancelledDialogsDoNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    QTest::newRow("PDF") << QStringLiteral("N33") << QStringLiteral("SaveDialog3") << ru("Сохранение в PDF");
    QTest::newRow("CSV export") << QStringLiteral("N34") << QStringLiteral("SaveDialog4") << ru("Экспорт в CSV");
    QTest::newRow("CSV import") << QStringLiteral("N35") << QStringLiteral("OpenDialog2") << ru("Импорт из CSV");
}

void PrintMenuTest::cancelledDialogsDoNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    const QByteArray file = f.readFile(path);
    const QString tree = databaseDescription(f.database());
    const QStringList rooms = f.roomLines();
    const QString message = f.panel(0);
    const QStringList before = QDir(f.folder()).entryList(QDir::Files | QDir::Hidden);
    DialogScript::queueFileCancel();
    f->findChild<QAction*>(item)->trigger();
    const DialogScript::ShownFileDialog shown = DialogScript::shownFileDialogs().last();
    QCOMPARE(shown.objectName, dialog);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.result, QString());
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(QDir(f.folder()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(f.readFile(path), file);
    QCOMPARE(databaseDescription(f.database()), tree);
    QCOMPARE(f.roomLines(), rooms);
    QCOMPARE(f.panel(0), message);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void PrintMenuTest::pdfIsWrittenWhereTheUserChose_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << false;
    QTest::newRow("English") << true;
}

void PrintMenuTest::pdfIsWrittenWhereTheUserChose()
{
    QFETCH(bool, english);
    MainWindowFixture f;
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2)));
    const QString path = f.writeFile(ru("инвентарь.xml"), twoRooms());
    f.openDatabase(path);
    if (english)
        f.control<QAction>("English1")->trigger();
    const QString pdf = f.path(QStringLiteral("sheets"));
    DialogScript::queueFileName(pdf);
    f.control<QAction>("N33")->trigger();
    Clock::setFixed(QDateTime());
    const DialogScript::ShownFileDialog shown = DialogScript::shownFileDialogs().last();
    // The first PDF is offered under the database's name; the chosen name gets its extension.
    QCOMPARE(shown.initialFileName, f.path(ru("инвентарь.pdf")));
    QCOMPARE(shown.title, english ? QStringLiteral("Save as PDF") : ru("Сохранение в PDF"));
    QCOMPARE(DialogScript::shownFileDialogs().last().filter, QStringLiteral("PDF|*.pdf"));
    QCOMPARE(f.panel(0), english ? QStringLiteral("PDF document is saved") : ru("Документ PDF сохранён"));
    const QString text = pdfText(pdf + QStringLiteral(".pdf"));
    QVERIFY2(text.contains(ru("инвентарь.xml")) && text.contains(QStringLiteral("05.03.2026")), qPrintable(text));
    // The rooms in the order the file holds them, which the open's ordering by number has made 10 before 20.
    const QString first = english ? ru("Room 10: Библиотека") : ru("Кабинет 10: Библиотека");
    const QString second = english ? ru("Room 20: Кабинет химии") : ru("Кабинет 20: Кабинет химии");
    QVERIFY2(text.indexOf(first) >= 0 && text.indexOf(first) < text.indexOf(second), qPrintable(text));
    // Two small rooms share their page.
    QVERIFY(text.contains(english ? QStringLiteral("Page 1 of 1") : ru("Страница 1 из 1")));
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void PrintMenuTest::failedWritesNameTheirFile_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("english");
    QTest::newRow("PDF") << QStringLiteral("N33") << QStringLiteral(".pdf") << false;
    QTest::newRow("PDF, English") << QStringLiteral("N33") << QStringLiteral(".pdf") << true;
    QTest::newRow("CSV") << QStringLiteral("N34") << QStringLiteral(".csv") << false;
    QTest::newRow("CSV, English") << QStringLiteral("N34") << QStringLiteral(".csv") << true;
}

void PrintMenuTest::failedWritesNameTheirFile()
{
    // A PDF or a CSV file is not the database: its failure says which file could not be written, and why.
    QFETCH(QString, item);
    QFETCH(QString, extension);
    QFETCH(bool, english);
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), twoRooms()));
    if (english)
        f.control<QAction>("English1")->trigger();
    const QString target = f.path(QStringLiteral("out") + extension);
    QVERIFY(QDir().mkpath(target));
    DialogScript::queueFileName(target);
    DialogScript::queueAnswer(ResultOk);
    f->findChild<QAction*>(item)->trigger();
    const QString expected = english ? QStringLiteral("Could not write the file \"%1\".\nReason: Is a directory")
                                     : ru("Не удалось записать файл «%1».\nПричина: Is a directory");
    QCOMPARE(f.takeBoxTexts(), QStringList{expected.arg(target)});
    QVERIFY(QFileInfo(target).isDir());
}

void PrintMenuTest::printShowsThePreview()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), twoRooms()));
    int pages = -1;
    bool seen = false;
    // The preview is modal; it is read and closed from the event loop it runs.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(widget);
            if (!preview || !preview->isVisible())
                continue;
            seen = true;
            if (auto* view = preview->findChild<QPrintPreviewWidget*>())
                pages = view->pageCount();
            preview->reject();
        }
    });
    f.control<QAction>("N32")->trigger();
    QVERIFY(seen);
    QCOMPARE(pages, 1);
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

QTEST_MAIN(PrintMenuTest)
#include "print_menu_test.moc"
