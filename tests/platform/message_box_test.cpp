/*
 * Checks MessageBox on two paths. With an answer queued in DialogScript, show() returns on the
 * strength of that answer without waiting for a user; with none queued it opens a real
 * QMessageBox, which the tests close from a timer, as show() does not return before. While a
 * script is active both paths leave a record in shownBoxes(), which the tests compare with the
 * answer returned. The script's state is shared by the tests, so init() clears it and makes the
 * script active again before each row.
 */
#include "platform/message_box.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vorsel;

// QFETCH and addColumn need the types known to Qt's meta-type system; the macro must stand outside
// any namespace, hence the qualified names.
Q_DECLARE_METATYPE(vorsel::BoxIcon)
Q_DECLARE_METATYPE(vorsel::BoxButtons)
Q_DECLARE_METATYPE(vorsel::UiLanguage)

namespace {

// Finds the box among the top-level windows, since show() hands out just the answer and no
// pointer. Null if none is on screen yet.
QMessageBox* visibleBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Runs action on the real box as soon as it is on screen. The action must close the box; checks are made by the
// caller once show() has returned, so that a failed check never leaves a modal box open.
void whenBoxShows(const std::function<void(QMessageBox*)>& action)
{
    // show() blocks its caller, so the timer has to be started before it and fires inside the
    // box's own event loop.
    auto* poll = new QTimer;
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, attempts, action] {
        if (QMessageBox* box = visibleBox()) {
            // Deletion is deferred because the running lambda belongs to this timer's connection.
            // Stopping before the action keeps another tick from running it twice if the action
            // handles events.
            poll->deleteLater();
            poll->stop();
            action(box);
        } else if (++*attempts > 500) {
            // After 500 polls at 10 ms, about 5 seconds, the timer gives up, so it does not wait
            // on for a box of a later test.
            poll->deleteLater();
            poll->stop();
        }
    });
    poll->start(10);
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts.append(button->text());
    // Sorted so that the comparison does not depend on the order in which the box lists its
    // buttons; the expected texts go through sorted() for the same reason.
    texts.sort();
    return texts;
}

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

} // namespace

class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void scriptedAnswer_data();
    void scriptedAnswer();
    void scriptedAnswersAreTakenInOrder();
    void resetForgetsQueuesAndRecords();
    void recordsOnlyWhileAScriptIsActive();

    void realBoxSpeaksLanguageAndAnswersAll_data();
    void realBoxSpeaksLanguageAndAnswersAll();
    void realBoxClosedWithoutChoice_data();
    void realBoxClosedWithoutChoice();
};

// Runs once before the tests. The first check holds just because nothing has set the language yet,
// and Russian is put back for the tests that follow. The display name becomes the title that
// scripted and real boxes are expected to show.
void MessageBoxTest::initTestCase()
{
    QCOMPARE(MessageBox::defaultLanguage(), UiLanguage::Russian);
    MessageBox::setDefaultLanguage(UiLanguage::English);
    QCOMPARE(MessageBox::defaultLanguage(), UiLanguage::English);
    MessageBox::setDefaultLanguage(UiLanguage::Russian);
    QApplication::setApplicationDisplayName(QStringLiteral("Ворсель"));
}

void MessageBoxTest::init()
{
    // reset() also ends the script, as recordsOnlyWhileAScriptIsActive() shows, so activate() must
    // come after it. No answer is queued here, which is why the tests that want a real box get
    // one.
    DialogScript::reset();
    DialogScript::activate();
}

// The queued column is what the script offers, expected is what show() must return; texts are in
// the order of the record, not sorted.
void MessageBoxTest::scriptedAnswer_data()
{
    QTest::addColumn<BoxIcon>("icon");
    QTest::addColumn<BoxButtons>("buttons");
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("texts");

    const auto ru = UiLanguage::Russian;
    const auto en = UiLanguage::English;
    QTest::newRow("ok ru") << BoxIcon::Warning << BoxButtons::Ok << ru << int(ResultOk) << int(ResultOk)
                           << QStringList{"ОК"};
    QTest::newRow("ok en") << BoxIcon::Error << BoxButtons::Ok << en << int(ResultOk) << int(ResultOk)
                           << QStringList{"OK"};
    QTest::newRow("yes/no no") << BoxIcon::Warning << BoxButtons::YesNo << ru << int(ResultNo) << int(ResultNo)
                               << QStringList{"Да", "Нет"};
    QTest::newRow("yes/no yes en") << BoxIcon::Confirmation << BoxButtons::YesNo << en << int(ResultYes)
                                   << int(ResultYes) << QStringList{"Yes", "No"};
    QTest::newRow("yes/cancel cancel") << BoxIcon::Confirmation << BoxButtons::YesCancel << ru << int(ResultCancel)
                                       << int(ResultCancel) << QStringList{"Да", "Отмена"};
    QTest::newRow("all ru") << BoxIcon::Confirmation << BoxButtons::YesCancelAll << ru << int(ResultAll)
                            << int(ResultAll) << QStringList{"Да", "Отмена", "Все"};
    QTest::newRow("all en") << BoxIcon::Confirmation << BoxButtons::YesCancelAll << en << int(ResultAll)
                            << int(ResultAll) << QStringList{"Yes", "Cancel", "All"};
    // Answers the box has no button for stand for closing it.
    QTest::newRow("foreign on ok") << BoxIcon::Warning << BoxButtons::Ok << ru << int(ResultYes) << int(ResultOk)
                                   << QStringList{"ОК"};
    // All is no button of this box, so the result is No, the same as for closing it.
    QTest::newRow("foreign on yes/no") << BoxIcon::Warning << BoxButtons::YesNo << ru << int(ResultAll) << int(ResultNo)
                                       << QStringList{"Да", "Нет"};
    QTest::newRow("foreign on yes/cancel") << BoxIcon::Confirmation << BoxButtons::YesCancel << en << int(ResultNo)
                                           << int(ResultCancel) << QStringList{"Yes", "Cancel"};
    QTest::newRow("none on all") << BoxIcon::Confirmation << BoxButtons::YesCancelAll << en << int(ResultNone)
                                 << int(ResultCancel) << QStringList{"Yes", "Cancel", "All"};
}

void MessageBoxTest::scriptedAnswer()
{
    QFETCH(BoxIcon, icon);
    QFETCH(BoxButtons, buttons);
    QFETCH(UiLanguage, language);
    QFETCH(int, queued);
    QFETCH(int, expected);
    QFETCH(QStringList, texts);

    DialogScript::queueAnswer(queued);
    // The angle brackets check that the text is recorded as given, with nothing taken for markup.
    QCOMPARE(MessageBox::show(nullptr, icon, buttons, QStringLiteral("Текст <вопроса>"), language), expected);

    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    const DialogScript::ShownBox& shown = DialogScript::shownBoxes().first();
    QCOMPARE(shown.icon, icon);
    QCOMPARE(shown.buttons, buttons);
    QCOMPARE(shown.title, QStringLiteral("Ворсель"));
    QCOMPARE(shown.text, QStringLiteral("Текст <вопроса>"));
    QCOMPARE(shown.buttonTexts, texts);
    QCOMPARE(shown.answer, expected);
}

void MessageBoxTest::scriptedAnswersAreTakenInOrder()
{
    DialogScript::queueAnswer(ResultYes);
    DialogScript::queueAnswer(ResultNo);
    DialogScript::queueAnswer(ResultOk);
    QCOMPARE(DialogScript::pendingAnswers(), 3);

    // The plain numbers pin the values: the queued ResultYes must come back as 6 and ResultNo as
    // 7.
    QCOMPARE(MessageBox::show(nullptr, BoxIcon::Warning, BoxButtons::YesNo, "first", UiLanguage::Russian), 6);
    QCOMPARE(MessageBox::show(nullptr, BoxIcon::Warning, BoxButtons::YesNo, "second", UiLanguage::Russian), 7);
    // Draws on the same queue: the third answer, ResultOk, goes to this box.
    MessageBox::warning(nullptr, "third", UiLanguage::English);

    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(DialogScript::shownBoxes().size(), 3);
    QCOMPARE(DialogScript::shownBoxes().at(0).text, QStringLiteral("first"));
    QCOMPARE(DialogScript::shownBoxes().at(1).text, QStringLiteral("second"));
    QCOMPARE(DialogScript::shownBoxes().at(1).answer, 7);
    QCOMPARE(DialogScript::shownBoxes().at(2).text, QStringLiteral("third"));
    QCOMPARE(DialogScript::shownBoxes().at(2).icon, BoxIcon::Warning);
    QCOMPARE(DialogScript::shownBoxes().at(2).buttons, BoxButtons::Ok);
}

void MessageBoxTest::resetForgetsQueuesAndRecords()
{
    DialogScript::queueAnswer(ResultOk);
    // Uses up the first answer and leaves a record, so reset() has both a record and waiting
    // answers to clear.
    MessageBox::error(nullptr, "shown", UiLanguage::Russian);
    DialogScript::queueAnswer(ResultYes);
    DialogScript::queueFileName("/tmp/a.xml");
    DialogScript::queueFileCancel();

    DialogScript::reset();
    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(DialogScript::pendingFileAnswers(), 0);
    QVERIFY(DialogScript::shownBoxes().isEmpty());
    QVERIFY(DialogScript::shownFileDialogs().isEmpty());
}

void MessageBoxTest::recordsOnlyWhileAScriptIsActive()
{
    // Undoes the activate() of init(), so the next box is a real one and leaves no record.
    DialogScript::reset();
    QVERIFY(!DialogScript::isActive());
    whenBoxShows([](QMessageBox* box) { box->reject(); });
    MessageBox::warning(nullptr, "outside a script", UiLanguage::Russian);
    QVERIFY(DialogScript::shownBoxes().isEmpty());

    // Queuing an answer is enough to make the script active; activate() is not called here.
    DialogScript::queueAnswer(ResultOk);
    QVERIFY(DialogScript::isActive());
    MessageBox::warning(nullptr, "scripted", UiLanguage::Russian);
    QCOMPARE(DialogScript::shownBoxes().size(), 1);

    DialogScript::reset();
    QVERIFY(!DialogScript::isActive());
}

void MessageBoxTest::realBoxSpeaksLanguageAndAnswersAll_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("all");

    QTest::newRow("russian") << UiLanguage::Russian << QStringList{"Да", "Отмена", "Все"} << "Да"
                             << "Отмена"
                             << "Все";
    QTest::newRow("english") << UiLanguage::English << QStringList{"Yes", "Cancel", "All"} << "Yes"
                             << "Cancel"
                             << "All";
}

void MessageBoxTest::realBoxSpeaksLanguageAndAnswersAll()
{
    QFETCH(UiLanguage, language);
    QFETCH(QStringList, texts);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);
    QFETCH(QString, all);

    // Filled in by the action while the box is open and compared after show() has returned, by
    // which time the box may be gone.
    QStringList seenTexts;
    QString seenTitle, seenText, seenObjectName, seenDefault, seenEscape;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    whenBoxShows([&](QMessageBox* box) {
        seenTexts = buttonTexts(box);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenObjectName = box->objectName();
        seenIcon = box->icon();
        seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        seenEscape = box->escapeButton() ? box->escapeButton()->text() : QString();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == all)
                target = button;
        }
        // If no button has the text, the box is closed all the same, so a wrong caption fails the
        // checks below and does not hang the test.
        if (target)
            target->click();
        else
            box->done(0);
    });

    const int answer = MessageBox::show(nullptr, BoxIcon::Confirmation, BoxButtons::YesCancelAll,
                                        QStringLiteral("Удалить всё?"), language);

    QCOMPARE(answer, int(ResultAll));
    QCOMPARE(seenTexts, sorted(texts));
    QCOMPARE(seenTitle, QStringLiteral("Ворсель"));
    QCOMPARE(seenText, QStringLiteral("Удалить всё?"));
    QCOMPARE(seenObjectName, QStringLiteral("MessageBox"));
    QCOMPARE(seenIcon, QMessageBox::Question);
    QCOMPARE(seenDefault, yes);
    QCOMPARE(seenEscape, cancel);

    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    QCOMPARE(DialogScript::shownBoxes().first().answer, int(ResultAll));
    // The record keeps the order Yes, Cancel, All, so it is compared unsorted, unlike the real
    // buttons above.
    QCOMPARE(DialogScript::shownBoxes().first().buttonTexts, texts);
}

// Escape and closing the window must give the same answer: the refusing one, or Ok where there is
// no other.
void MessageBoxTest::realBoxClosedWithoutChoice_data()
{
    QTest::addColumn<BoxButtons>("buttons");
    QTest::addColumn<bool>("byEscapeKey");
    QTest::addColumn<int>("expected");

    QTest::newRow("ok, escape") << BoxButtons::Ok << true << int(ResultOk);
    QTest::newRow("yes/no, escape") << BoxButtons::YesNo << true << int(ResultNo);
    QTest::newRow("yes/cancel, escape") << BoxButtons::YesCancel << true << int(ResultCancel);
    QTest::newRow("yes/cancel/all, escape") << BoxButtons::YesCancelAll << true << int(ResultCancel);
    QTest::newRow("ok, close") << BoxButtons::Ok << false << int(ResultOk);
    QTest::newRow("yes/no, close") << BoxButtons::YesNo << false << int(ResultNo);
    QTest::newRow("yes/cancel/all, close") << BoxButtons::YesCancelAll << false << int(ResultCancel);
}

void MessageBoxTest::realBoxClosedWithoutChoice()
{
    QFETCH(BoxButtons, buttons);
    QFETCH(bool, byEscapeKey);
    QFETCH(int, expected);

    bool closed = false;
    // QMessageBox ignores Escape and close() if it has no button to stand for them, so closed
    // records whether the box really went away.
    whenBoxShows([byEscapeKey, &closed](QMessageBox* box) {
        if (byEscapeKey)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        closed = !box->isVisible();
        // A box that stays open would hang the test.
        if (!closed)
            box->done(-1);
    });

    QCOMPARE(MessageBox::show(nullptr, BoxIcon::Warning, buttons, "?", UiLanguage::English), expected);
    QVERIFY(closed);
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    QCOMPARE(DialogScript::shownBoxes().first().answer, expected);
}

VORSEL_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
