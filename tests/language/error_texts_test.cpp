/*
 * Checks what a person sees when an event handler fails: an exception leaving runHandler or a
 * connectHandler slot must end in an error box whose text and button follow the interface
 * language. The data-driven tests set the default language of MessageBox, queue an answer in
 * DialogScript, throw from a handler and then read back the recorded box. That language and the
 * script are shared by the tests, so both are put back before every run. The error wording must be
 * installed before the first handler runs. Two further tests cover a handler that succeeds and one
 * that is reached through a Qt signal.
 */
#include "document/database_error.h"
#include "language/error_texts.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "support/test_main.h"

#include <QtTest>

#include <stdexcept>

using namespace vorsel;

// QTest keeps column values in QVariants, so addColumn and QFETCH need these enumerations known as
// meta types. The macro specialises a global Qt template, which is why it stands outside any
// namespace and spells the names in full.
Q_DECLARE_METATYPE(vorsel::UiLanguage)
Q_DECLARE_METATYPE(vorsel::DatabaseError::Operation)
Q_DECLARE_METATYPE(vorsel::DatabaseError::Cause)

class ErrorTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), so the texts are in place for every test below.
    void initTestCase() { installErrorTexts(); }
    void init();
    void cleanupTestCase();

    void escapingErrorIsShown_data();
    void escapingErrorIsShown();
    void databaseErrorIsFramedInTheInterfaceLanguage_data();
    void databaseErrorIsFramedInTheInterfaceLanguage();
    void fileTooLargeForMemoryNamesItsSize_data();
    void fileTooLargeForMemoryNamesItsSize();
    void quietHandlerShowsNothing();
    void connectedHandlerRunsThroughTheErrorReporting();
};

void ErrorTextsTest::init()
{
    // QTest calls init() before each data row, not just once per function. Boxes or answers left
    // over from one row would otherwise upset the exact counts compared in the next.
    DialogScript::reset();
    MessageBox::setDefaultLanguage(UiLanguage::Russian);
}

void ErrorTextsTest::cleanupTestCase()
{
    MessageBox::setDefaultLanguage(UiLanguage::Russian);
}

void ErrorTextsTest::escapingErrorIsShown_data()
{
    QTest::addColumn<int>("thrown"); // 0: std::runtime_error, 1: std::out_of_range, 2: not a std::exception
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttonTexts");

    // The angle brackets check that the message reaches the box as it is, neither escaped nor
    // taken for markup.
    QTest::newRow("runtime error") << 0 << UiLanguage::Russian << "Не удалось открыть <файл> data.xml"
                                   << QStringList{"ОК"};
    QTest::newRow("other std exception, english")
        << 1 << UiLanguage::English << "List index out of bounds (3)" << QStringList{"OK"};
    // For the foreign exception the text column is only the expected fallback; the thrown value
    // carries no words of its own.
    QTest::newRow("foreign exception") << 2 << UiLanguage::Russian << "Произошла непредвиденная ошибка"
                                       << QStringList{"ОК"};
    QTest::newRow("foreign exception, english")
        << 2 << UiLanguage::English << "An unexpected error occurred" << QStringList{"OK"};
}

void ErrorTextsTest::escapingErrorIsShown()
{
    QFETCH(int, thrown);
    QFETCH(UiLanguage, language);
    QFETCH(QString, text);
    QFETCH(QStringList, buttonTexts);

    MessageBox::setDefaultLanguage(language);
    // Queued before the handler runs, because the box asks for its answer while runHandler is
    // still at work.
    DialogScript::queueAnswer(ResultOk);
    bool started = false;
    runHandler([&] {
        started = true;
        // The column picks the thrown type: 0 and 1 carry the row's text in what(), so the box has
        // to repeat it, while anything else falls through to the int.
        if (thrown == 0)
            throw std::runtime_error(text.toStdString());
        if (thrown == 1)
            throw std::out_of_range(text.toStdString());
        throw 42;
    });

    // Shows that the box came from the handler's exception and not from a failure before the
    // handler was entered.
    QVERIFY(started);
    // Zero pending answers means that the box took the one queued above; together with the size
    // check it rules out both a missing and a second box.
    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    const DialogScript::ShownBox& shown = DialogScript::shownBoxes().first();
    QCOMPARE(shown.icon, BoxIcon::Error);
    QCOMPARE(shown.buttons, BoxButtons::Ok);
    QCOMPARE(shown.text, text);
    // The Russian button is written in Cyrillic letters and the English one in Latin, so the two
    // look alike on screen but do not compare equal.
    QCOMPARE(shown.buttonTexts, buttonTexts);
}

void ErrorTextsTest::databaseErrorIsFramedInTheInterfaceLanguage_data()
{
    using Operation = DatabaseError::Operation;
    using Cause = DatabaseError::Cause;
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("text");

    const auto ru = UiLanguage::Russian;
    const auto en = UiLanguage::English;
    // %1 is the path, which is not ASCII, as paths of Russian users often are not.
    QTest::newRow("load, parser's reason and line")
        << Operation::Load << Cause::Library << "mismatched tag" << 4 << ru
        << "Не удалось загрузить базу данных из файла «%1».\nПричина: mismatched tag\nСтрока: 4";
    QTest::newRow("load, english")
        << Operation::Load << Cause::Library << "mismatched tag" << 4 << en
        << "Could not load the database from the file \"%1\".\nReason: mismatched tag\nLine: 4";
    QTest::newRow("save, system's reason, no line")
        << Operation::Save << Cause::Library << "No such file or directory" << 0 << ru
        << "Не удалось сохранить базу данных в файл «%1».\nПричина: No such file or directory";
    QTest::newRow("save, english") << Operation::Save << Cause::Library << "File too large" << 0 << en
                                   << "Could not save the database to the file \"%1\".\nReason: File too large";
    QTest::newRow("empty database")
        << Operation::WriteEmptyFile << Cause::Library << "Permission denied" << 0 << ru
        << "Не удалось записать пустую базу данных в файл «%1».\nПричина: Permission denied";
    QTest::newRow("empty database, english")
        << Operation::WriteEmptyFile << Cause::Library << "Permission denied" << 0 << en
        << "Could not write the empty database to the file \"%1\".\nReason: Permission denied";
    QTest::newRow("backup folder") << Operation::CreateFolder << Cause::Library << "Read-only file system" << 0 << ru
                                   << "Не удалось создать папку «%1».\nПричина: Read-only file system";
    QTest::newRow("backup folder, english")
        << Operation::CreateFolder << Cause::Library << "Read-only file system" << 0 << en
        << "Could not create the folder \"%1\".\nReason: Read-only file system";
    // The program's own refusals are worded by the interface instead of the English reason.
    QTest::newRow("not a regular file")
        << Operation::Load << Cause::NotRegularFile << "not a regular file" << 0 << ru
        << "Не удалось загрузить базу данных из файла «%1».\nПричина: это не обычный файл";
    QTest::newRow("not a regular file, english")
        << Operation::Save << Cause::NotRegularFile << "not a regular file" << 0 << en
        << "Could not save the database to the file \"%1\".\nReason: it is not a regular file";
    // The thrown reason "nested" must not show up, since the cause selects the wording. The 1000
    // belongs to that wording, while the 1001 comes from the line column and is shown as the line.
    QTest::newRow("nested too deep") << Operation::Load << Cause::NestedTooDeep << "nested" << 1001 << ru
                                     << "Не удалось загрузить базу данных из файла «%1».\n"
                                        "Причина: элементы вложены глубже 1000 уровней\nСтрока: 1001";
    QTest::newRow("write-protected, english")
        << Operation::Save << Cause::WriteProtected << "Permission denied" << 0 << en
        << "Could not save the database to the file \"%1\".\nReason: the file is write-protected";
    QTest::newRow("no database, russian")
        << Operation::Save << Cause::NoDatabase << "no database" << 0 << ru
        << "Не удалось сохранить базу данных в файл «%1».\nПричина: база данных не открыта";
}

void ErrorTextsTest::databaseErrorIsFramedInTheInterfaceLanguage()
{
    QFETCH(DatabaseError::Operation, operation);
    QFETCH(DatabaseError::Cause, cause);
    QFETCH(QString, reason);
    QFETCH(int, line);
    QFETCH(UiLanguage, language);
    QFETCH(QString, text);

    // The error holds its path as bytes, made by QFile::encodeName. The Cyrillic letters and the
    // space must survive the way there and back to equal the path put into the expected text.
    const QString path = "/home/учитель/Инвентарь 2024.xml";
    MessageBox::setDefaultLanguage(language);
    DialogScript::queueAnswer(ResultOk);
    runHandler([&] {
        throw DatabaseError(operation, QFile::encodeName(path).toStdString(), reason.toStdString(), line, cause);
    });

    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    const DialogScript::ShownBox& shown = DialogScript::shownBoxes().first();
    QCOMPARE(shown.icon, BoxIcon::Error);
    // Each expected text holds a single %1, and arg() fills it with the path before the
    // comparison.
    QCOMPARE(shown.text, text.arg(path));
}

void ErrorTextsTest::fileTooLargeForMemoryNamesItsSize_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("text");

    QTest::newRow("russian") << UiLanguage::Russian
                             << "Не удалось загрузить базу данных из файла «%1».\nПричина: файл (5120 МиБ) больше, чем "
                                "память, которую программа ещё может получить";
    QTest::newRow("english") << UiLanguage::English
                             << "Could not load the database from the file \"%1\".\nReason: the file (5120 MiB) is "
                                "larger than the memory this program can still have";
}

void ErrorTextsTest::fileTooLargeForMemoryNamesItsSize()
{
    QFETCH(UiLanguage, language);
    QFETCH(QString, text);

    const QString path = "/home/учитель/Инвентарь 2024.xml";
    MessageBox::setDefaultLanguage(language);
    DialogScript::queueAnswer(ResultOk);
    runHandler([&] {
        // The trailing "5120" gives the size for the translated sentence. The English reason also
        // mentions 3900 MiB, which neither expected text contains, so passing the reason through
        // would fail the comparison.
        throw DatabaseError(DatabaseError::Operation::Load, QFile::encodeName(path).toStdString(),
                            "the file (5120 MiB) is larger than the memory this program can still have (3900 MiB)", 0,
                            DatabaseError::Cause::TooLargeForMemory, "5120");
    });

    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    QCOMPARE(DialogScript::shownBoxes().first().text, text.arg(path));
}

void ErrorTextsTest::quietHandlerShowsNothing()
{
    int runs = 0;
    // No answer is queued, as a handler that returns normally must run once and bring up no box.
    runHandler([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(DialogScript::shownBoxes().isEmpty());
}

void ErrorTextsTest::connectedHandlerRunsThroughTheErrorReporting()
{
    QObject sender;
    QObject context;
    int runs = 0;
    // Qt does not support exceptions passing through signal delivery, so the connected wrapper has
    // to stop this one before it gets back to setObjectName.
    connectHandler(&sender, &QObject::objectNameChanged, &context, [&] {
        ++runs;
        throw std::runtime_error("handler failed");
    });

    // One answer for each of the two failures expected below.
    DialogScript::queueAnswer(ResultOk);
    DialogScript::queueAnswer(ResultOk);
    // objectNameChanged is emitted only when the name really changes, so the two names must
    // differ. The second call shows that the connection still works after its handler has thrown.
    sender.setObjectName("first");
    sender.setObjectName("second");

    QCOMPARE(runs, 2);
    QCOMPARE(DialogScript::shownBoxes().size(), 2);
    QCOMPARE(DialogScript::shownBoxes().at(1).text, QStringLiteral("handler failed"));
}

VORSEL_TEST_MAIN(ErrorTextsTest)
#include "error_texts_test.moc"
