#include "support/main_window_fixture.h"

#include "platform/clock.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSaveFile>
#include <QtTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kLoaded = QStringLiteral("101,Class,big,Ivanov");
const QString kOurs = QStringLiteral("101,Class,big,Ivanov|202,Hall,long,Petrov");
const QString kTheirs = QStringLiteral("101,Class,big,Ivanov|303,Lab,new,Sidorov");

void replaceByRename(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    QVERIFY(file.commit());
}

QStringList backupFiles(MainWindowFixture& fixture)
{
    return QDir(fixture.path(QStringLiteral("backup"))).entryList(QDir::Files);
}

} // namespace

class ConflictQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void automaticSaveAsksAndCancelEndsTheCommand();
    void savedAgainWithoutQuestion_data();
    void savedAgainWithoutQuestion();
};

void ConflictQuestionTest::answers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("backup"); // empty: no backup copy
    QTest::addColumn<bool>("english");
    QTest::newRow("Yes writes this version over the other") << int(ResultYes) << kOurs << kOurs << QString() << false;
    QTest::newRow("No keeps this version as a backup and opens the other")
        << int(ResultNo) << kTheirs << kTheirs << kOurs << false;
    QTest::newRow("Cancel writes nothing") << int(ResultCancel) << kTheirs << kOurs << QString() << false;
    QTest::newRow("closing the box writes nothing") << int(ResultAll) << kTheirs << kOurs << QString() << false;
    QTest::newRow("in English, No") << int(ResultNo) << kTheirs << kTheirs << kOurs << true;
}

void ConflictQuestionTest::answers()
{
    QFETCH(int, answer);
    QFETCH(QString, onDisk);
    QFETCH(QString, tree);
    QFETCH(QString, backup);
    QFETCH(bool, english);
    MainWindowFixture fixture;
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    fixture.control<QAction>("N9")->trigger(); // automatic saving off
    if (english)
        fixture.switchToEnglish();
    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    replaceByRename(path, databaseText(kTheirs));
    const QString panelBefore = fixture.panel(0);
    fixture.takeBoxTexts();

    DialogScript::queueAnswer(answer);
    fixture.control<QAction>("N10")->trigger();

    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QDir::toNativeSeparators(path)), qPrintable(boxes.first()));
    QVERIFY(boxes.first().startsWith(english ? QStringLiteral("The file") : ru("Файл")));
    QCOMPARE(DialogScript::shownBoxes().last().buttons, BoxButtons::YesNoCancel);
    QCOMPARE(databaseDescription(fixture.readFile(path)), onDisk);
    QCOMPARE(databaseDescription(fixture.database()), tree);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(tree));
    if (backup.isEmpty()) {
        QCOMPARE(backupFiles(fixture), QStringList());
    } else {
        QCOMPARE(backupFiles(fixture), QStringList{QStringLiteral("05-03-2011 09-07-02.xml")});
        QCOMPARE(databaseDescription(fixture.readFile(fixture.path(QStringLiteral("backup/05-03-2011 09-07-02.xml")))),
                 backup);
    }
    if (answer == ResultYes)
        QCOMPARE(fixture.panel(0), ru("База данных была успешно сохранена"));
    else if (answer == ResultNo)
        QCOMPARE(fixture.panel(0),
                 english ? QStringLiteral("The file was changed by another program and has been reloaded")
                         : ru("Файл изменён другой программой и загружен заново"));
    else
        QCOMPARE(fixture.panel(0), panelBefore);

    // Whatever the answer, the next save finds the file as this program last knew it or asks again; after Yes or
    // No it writes without a question.
    if (answer == ResultYes || answer == ResultNo) {
        fixture.control<QAction>("N10")->trigger();
        QCOMPARE(fixture.takeBoxTexts(), QStringList());
        QCOMPARE(databaseDescription(fixture.readFile(path)), tree);
    }
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void ConflictQuestionTest::automaticSaveAsksAndCancelEndsTheCommand()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    const QString panelBefore = fixture.panel(0);
    // Changed before the window could notice it: the save that follows a change finds it.
    replaceByRename(path, databaseText(kTheirs));

    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    DialogScript::queueAnswer(ResultCancel);
    clickThroughWindow(fixture.control<QPushButton>("Button3"));

    // One question, no error box, and not a second question from the ordering that would follow the save.
    QCOMPARE(fixture.takeBoxTexts().size(), 1);
    QCOMPARE(databaseDescription(fixture.readFile(path)), kTheirs);
    QCOMPARE(databaseDescription(fixture.database()), kOurs);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kOurs));
    QCOMPARE(fixture.panel(0), panelBefore);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void ConflictQuestionTest::savedAgainWithoutQuestion_data()
{
    QTest::addColumn<bool>("renamedAway");
    QTest::newRow("removed") << false;
    QTest::newRow("renamed away") << true;
}

void ConflictQuestionTest::savedAgainWithoutQuestion()
{
    QFETCH(bool, renamedAway);
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    if (renamedAway)
        QVERIFY(QFile::rename(path, fixture.path(QStringLiteral("moved.xml"))));
    else
        QVERIFY(QFile::remove(path));

    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));

    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(databaseDescription(fixture.readFile(path)), kOurs);
    if (renamedAway)
        QCOMPARE(databaseDescription(fixture.readFile(fixture.path(QStringLiteral("moved.xml")))), kLoaded);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

QTEST_MAIN(ConflictQuestionTest)
#include "conflict_question_test.moc"
