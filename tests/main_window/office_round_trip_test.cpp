// A CSV file and an XLSX workbook exported by the program, opened and saved again by LibreOffice (headless) and by
// Gnumeric's ssconvert, come back unchanged: these programs turn room 001 into 1 and inventory number 0101360001
// into 101360001, and the import still sees every row as it stands in the database. With one cell edited before the
// other program saved the file, the import shows exactly that change and makes it.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Rooms and inventory numbers with leading zeros, a value with a comma and one with quotes, and a room without items.
const char kDatabase[]
    = "<baza><room1 number=\"001\" name=\"Кабинет физики\" description=\"второй этаж\" person=\"Иванов И. И.\">"
      "<object1 number=\"0101360001\" name=\"Стол\" description=\"дуб, 120 см\" person=\"Петров\"/>"
      "<object2 number=\"0101360002\" name=\"Стул\" description=\"\" person=\"\"/></room1>"
      "<room2 number=\"002\" name=\"Библиотека\" description=\"\" person=\"\">"
      "<object1 number=\"ИН-7\" name=\"Шкаф\" description=\"с &quot;ключом&quot;\" person=\"Сидорова\"/></room2>"
      "<room3 number=\"003\" name=\"Склад\" description=\"\" person=\"\"/></baza>";

// The same after the one edit: the chair's name.
QString edited()
{
    return QString::fromUtf8(kDatabase).replace(QStringLiteral("Стул"), QStringLiteral("Табурет"));
}

// Runs a program to its end; returns what went wrong, or nothing.
QString run(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
    return QString();
}

// Changes the chair's name in the workbook as a person would in a spreadsheet.
const char kEditWorkbook[] = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
for row in sheet.iter_rows():
    if row[5].value == 'Стул':
        row[5].value = 'Табурет'
book.save(sys.argv[1])
)";

} // namespace

class OfficeRoundTripTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void savedByAnotherProgramImportsAsItWas_data();
    void savedByAnotherProgramImportsAsItWas();

private:
    QTemporaryDir m_files;
};

// The program exports both files once; each other program opens and saves each, unchanged and with the edit.
void OfficeRoundTripTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    const QDir folder(m_files.path());
    {
        MainWindowFixture f;
        f.openDatabase(f.writeFile(QStringLiteral("school.xml"), QByteArray(kDatabase)));
        DialogScript::queueFileName(folder.filePath(QStringLiteral("school.csv")));
        f.trigger(QStringLiteral("N34"));
        DialogScript::queueFileName(folder.filePath(QStringLiteral("school.xlsx")));
        f.trigger(QStringLiteral("N39"));
        f.takeBoxTexts();
        QCOMPARE(f.unexpectedDialogs(), 0);
    }
    QFile csv(folder.filePath(QStringLiteral("school.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray exported = csv.readAll();
    QVERIFY(exported.contains(ru("Стул").toUtf8()));
    QFile edited(folder.filePath(QStringLiteral("edited.csv")));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(QByteArray(exported).replace(ru(";Стул;").toUtf8(), ru(";Табурет;").toUtf8()));
    edited.close();
    QVERIFY(
        QFile::copy(folder.filePath(QStringLiteral("school.xlsx")), folder.filePath(QStringLiteral("edited.xlsx"))));
    QString failed
        = run(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral("-c"), QString::fromUtf8(kEditWorkbook), QStringLiteral("edited.xlsx")}, folder.path());
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // LibreOffice with a profile of its own, so that no other run's can stand in its way; the CSV files are opened
    // with the semicolon a person picks in its import dialog.
    const QString profile
        = QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile"));
    failed = run(QStringLiteral("soffice"),
                 {profile, QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1"),
                  QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"),
                  QStringLiteral("--outdir"), QStringLiteral("libreoffice"), QStringLiteral("school.csv"),
                  QStringLiteral("edited.csv")},
                 folder.path());
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    failed = run(QStringLiteral("soffice"),
                 {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                  QStringLiteral("--outdir"), QStringLiteral("libreoffice"), QStringLiteral("school.xlsx"),
                  QStringLiteral("edited.xlsx")},
                 folder.path());
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(folder.mkpath(QStringLiteral("gnumeric")));
    for (const char* name : {"school.csv", "edited.csv", "school.xlsx", "edited.xlsx"}) {
        QVERIFY2(QFile::exists(folder.filePath(QStringLiteral("libreoffice/") + QLatin1String(name))), name);
        failed = run(QStringLiteral("ssconvert"),
                     {QLatin1String(name), QStringLiteral("gnumeric/") + QLatin1String(name)}, folder.path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    // The other programs wrote the room number as a number: that is what the import has to meet.
    QFile saved(folder.filePath(QStringLiteral("libreoffice/school.csv")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY2(saved.readAll().contains("\n1;"), "LibreOffice kept the zeros");
}

void OfficeRoundTripTest::savedByAnotherProgramImportsAsItWas_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("changes"); // the preview's "what changes" of each row, in the file's order
    QTest::addColumn<QString>("after"); // the database file's text

    const QString unchanged = ru("Новые: 0 · Изменённые: 0 · Без изменений: 4 · Тот же элемент?: 0 · Отклонённые: 0");
    const QStringList none(4);
    // The CSV file comes back with the numbers' zeros dropped: the chair is taken for the database's, a match to
    // look at. The workbook holds its numbers as text cells, which both programs keep.
    const QString csvEdit = ru("Новые: 0 · Изменённые: 0 · Без изменений: 3 · Тот же элемент?: 1 · Отклонённые: 0");
    const QStringList csvChange{QString(),
                                ru("это элемент «0101360002» из базы данных (номер остаётся прежним); "
                                   "название: «Стул» → «Табурет»"),
                                QString(), QString()};
    const QString xlsxEdit = ru("Новые: 0 · Изменённые: 1 · Без изменений: 3 · Тот же элемент?: 0 · Отклонённые: 0");
    const QStringList xlsxChange{QString(), ru("название: «Стул» → «Табурет»"), QString(), QString()};
    for (const char* program : {"libreoffice", "gnumeric"}) {
        for (const bool xlsx : {false, true}) {
            const QString format = QLatin1String(xlsx ? "xlsx" : "csv");
            const QString path = QStringLiteral("%1/%2.%3").arg(QLatin1String(program));
            QTest::addRow("%s, %s, unchanged", program, qPrintable(format))
                << path.arg(QStringLiteral("school"), format) << unchanged << none << ru(kDatabase);
            QTest::addRow("%s, %s, one cell edited", program, qPrintable(format))
                << path.arg(QStringLiteral("edited"), format) << (xlsx ? xlsxEdit : csvEdit)
                << (xlsx ? xlsxChange : csvChange) << edited();
        }
    }
}

void OfficeRoundTripTest::savedByAnotherProgramImportsAsItWas()
{
    QFETCH(QString, file);
    QFETCH(QString, counts);
    QFETCH(QStringList, changes);
    QFETCH(QString, after);

    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), QByteArray(kDatabase));
    f.openDatabase(database);
    const QByteArray before = f.readFile(database);
    QString shownCounts;
    QStringList shownChanges;
    QStringList shownRooms;
    DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [&](QDialog& preview) {
        shownCounts = preview.findChild<QLabel*>(QStringLiteral("ImportCounts"))->text();
        const QAbstractItemModel* model = preview.findChild<QTreeView*>()->model();
        // Rows in the file's order, whatever group shows them.
        QMap<int, QPair<QString, QString>> rows;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            for (int r = 0; r < model->rowCount(group); ++r)
                rows.insert(model->index(r, 0, group).data().toInt(),
                            {model->index(r, 3, group).data().toString(), model->index(r, 4, group).data().toString()});
        }
        for (const auto& row : rows) {
            shownRooms << row.first;
            shownChanges << row.second;
        }
        QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    });
    DialogScript::queueAnswer(ResultOk);
    DialogScript::queueFileName(QDir(m_files.path()).filePath(file));
    f.trigger(QLatin1String(file.endsWith(QLatin1String(".xlsx")) ? "N40" : "N35"));

    QCOMPARE(shownCounts, counts);
    QCOMPARE(shownChanges, changes);
    // Every room as the database numbers it: no room 1 beside room 001.
    QCOMPARE(shownRooms,
             (QStringList{QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    QCOMPARE(databaseDescription(f.readFile(database)), databaseDescription(after.toUtf8()));
    if (after == ru(kDatabase)) {
        QCOMPARE(f.readFile(database), before);
        QVERIFY(!f.session().canUndo());
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(OfficeRoundTripTest)
#include "office_round_trip_test.moc"
