/*
 * Checks that an exception leaving an event handler ends in an error box instead of reaching the
 * caller, both through runHandler() and through a signal connected with connectHandler(). No box
 * waits for a user: DialogScript supplies the answers queued beforehand and records each box
 * shown, and the tests then inspect those records.
 */
#include "platform/event_handlers.h"
#include "platform/message_box.h"

#include <QtTest>

#include <stdexcept>

using namespace vorsel;

// Lets the enum be used as a test data column and read back with QFETCH.
Q_DECLARE_METATYPE(vorsel::UiLanguage)

class EventHandlersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void escapingErrorIsShown_data();
    void escapingErrorIsShown();
    void quietHandlerShowsNothing();
    void connectedHandlerRunsThroughTheErrorReporting();
};

// Queued answers, recorded boxes and the default language are shared by all tests, so each one
// starts from a clean script and Russian, even after an English row.
void EventHandlersTest::init()
{
    DialogScript::reset();
    MessageBox::setDefaultLanguage(UiLanguage::Russian);
}

void EventHandlersTest::cleanupTestCase()
{
    MessageBox::setDefaultLanguage(UiLanguage::Russian);
}

void EventHandlersTest::escapingErrorIsShown_data()
{
    QTest::addColumn<int>("thrown"); // 0: std::runtime_error, 1: std::out_of_range, 2: not a std::exception
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttonTexts");

    // The angle brackets must come through in the box text exactly as thrown.
    QTest::newRow("runtime error") << 0 << UiLanguage::Russian << "Не удалось открыть <файл> data.xml"
                                   << QStringList{"ОК"};
    QTest::newRow("other std exception, english")
        << 1 << UiLanguage::English << "List index out of bounds (3)" << QStringList{"OK"};
    QTest::newRow("foreign exception") << 2 << UiLanguage::Russian << "Произошла непредвиденная ошибка"
                                       << QStringList{"ОК"};
    QTest::newRow("foreign exception, english")
        << 2 << UiLanguage::English << "An unexpected error occurred" << QStringList{"OK"};
}

void EventHandlersTest::escapingErrorIsShown()
{
    QFETCH(int, thrown);
    QFETCH(UiLanguage, language);
    QFETCH(QString, text);
    QFETCH(QStringList, buttonTexts);

    MessageBox::setDefaultLanguage(language);
    // Has to be queued before the handler runs, since the box is answered while runHandler() is
    // still executing.
    DialogScript::queueAnswer(ResultOk);
    bool started = false;
    runHandler([&] {
        started = true;
        if (thrown == 0)
            throw std::runtime_error(text.toStdString());
        if (thrown == 1)
            throw std::out_of_range(text.toStdString());
        // An int carries no message, so the box falls back to a general text in the default
        // language.
        throw 42;
    });

    QVERIFY(started);
    // Nothing left in the queue means that the box really took its answer.
    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    const DialogScript::ShownBox& shown = DialogScript::shownBoxes().first();
    QCOMPARE(shown.icon, BoxIcon::Error);
    QCOMPARE(shown.buttons, BoxButtons::Ok);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.buttonTexts, buttonTexts);
}

void EventHandlersTest::quietHandlerShowsNothing()
{
    int runs = 0;
    runHandler([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(DialogScript::shownBoxes().isEmpty());
}

void EventHandlersTest::connectedHandlerRunsThroughTheErrorReporting()
{
    QObject sender;
    QObject context;
    int runs = 0;
    connectHandler(&sender, &QObject::objectNameChanged, &context, [&] {
        ++runs;
        throw std::runtime_error("handler failed");
    });

    // One answer for each of the two boxes that the signals below bring up.
    DialogScript::queueAnswer(ResultOk);
    DialogScript::queueAnswer(ResultOk);
    sender.setObjectName("first");
    // Qt emits objectNameChanged only when the name really changes, so the two names must differ.
    // The second run shows that the connection survives an exception.
    sender.setObjectName("second");

    QCOMPARE(runs, 2);
    QCOMPARE(DialogScript::shownBoxes().size(), 2);
    QCOMPARE(DialogScript::shownBoxes().at(1).text, QStringLiteral("handler failed"));
}

QTEST_MAIN(EventHandlersTest)
#include "event_handlers_test.moc"
