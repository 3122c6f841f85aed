/*
 * Queues a scripted step for a modal dialog, runs the dialog through execDialog and checks its
 * result and the state left behind. The step clicks the check box inside the shown dialog, then
 * accepts, rejects or leaves it open, as the row says. It must be queued before execDialog, which
 * returns only once the dialog is done.
 */
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QDialog>
#include <QVBoxLayout>
#include <QtTest>

using namespace vorsel;

class ModalDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every row, so a step left over from a failed row cannot reach the
    // next one.
    void cleanup() { DialogScript::reset(); }

    void stepActsOnTheShownDialog_data();
    void stepActsOnTheShownDialog();
};

void ModalDialogTest::stepActsOnTheShownDialog_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << "accept" << int(QDialog::Accepted);
    QTest::newRow("rejected") << "reject" << int(QDialog::Rejected);
    // With no ending named the step just returns, and execDialog itself has to close the dialog as
    // rejected.
    QTest::newRow("left open") << "" << int(QDialog::Rejected);
}

void ModalDialogTest::stepActsOnTheShownDialog()
{
    QFETCH(QString, ending);
    QFETCH(int, result);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("ChoiceDialog"));
    auto* box = new QCheckBox(QStringLiteral("Choice"), &dialog);
    box->setObjectName(QStringLiteral("Choice"));
    (new QVBoxLayout(&dialog))->addWidget(box);

    bool wasShown = false;
    DialogScript::queueDialogStep(QStringLiteral("ChoiceDialog"), [&](QDialog& shown) {
        wasShown = shown.isVisible() && shown.isModal();
        QCheckBox* choice = shown.findChild<QCheckBox*>(QStringLiteral("Choice"));
        // The layout may stretch the box beyond its label, so the click goes near the left edge,
        // not the middle.
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        if (ending == QLatin1String("accept"))
            shown.accept();
        else if (ending == QLatin1String("reject"))
            shown.reject();
    });

    QCOMPARE(execDialog(dialog), result);
    QVERIFY(wasShown);
    QVERIFY(box->isChecked());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(DialogScript::shownDialogs(), QStringList{QStringLiteral("ChoiceDialog")});
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
}

VORSEL_TEST_MAIN(ModalDialogTest)
#include "modal_dialog_test.moc"
