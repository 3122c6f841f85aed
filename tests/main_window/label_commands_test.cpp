/*
 * Runs the main window's two label commands end to end: N42, which writes the labels to a PDF, and
 * N41, which prints them through a preview. Each test queues its dialog steps and file names
 * before the trigger, because the dialogs are answered while the trigger is still running. The
 * outcome is then read from outside the command: the PDF's text through pdftotext, the preview
 * through a polling timer, the chosen format from settings.ini.
 */
#include "platform/file_dialog.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The three inventory numbers differ, so a search of the PDF's text tells which room's labels were
// printed.
const char kRooms[]
    = "101,Кабинет химии,,Петров:0101360001,Стол,,;0101360002,Стул,,|102,Библиотека,,:0202000007,Шкаф,,";

QString pdfText(const QString& path)
{
    QProcess process;
    // The "-" makes pdftotext write to standard output. If it cannot start, the text comes back
    // empty and the caller's search for the numbers fails.
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void click(QDialog& dialog, const char* name)
{
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton, {}, QPoint(8, 8));
}

// Watches for the print preview that a command shows modally, reads it from the event loop it runs, and closes it.
class PreviewCloser
{
public:
    // Create it before the trigger, which returns only once the modal preview is closed. The timer
    // is a member, so polling ends with the object.
    explicit PreviewCloser(const QString& objectName)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, objectName] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(widget);
                // A preview that was rejected is no longer visible, so later ticks do not count it
                // again.
                if (!preview || !preview->isVisible() || preview->objectName() != objectName)
                    continue;
                if (auto* view = preview->findChild<QPrintPreviewWidget*>())
                    pages = view->pageCount();
                ++shown;
                preview->reject();
            }
        });
        m_timer.start();
    }

    int shown = 0;
    // Stays -1 until a preview's pages are read, which keeps "never read" apart from a count of 0.
    int pages = -1;

private:
    QTimer m_timer;
};

} // namespace

class LabelCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void labelsOfTheSelectedRoomGoToThePdf_data();
    void labelsOfTheSelectedRoomGoToThePdf();
    void printGoesThroughThePreviewAndTheFormatIsRemembered();
};

// Qt Test runs the test once for each row, with a new fixture each time.
void LabelCommandsTest::labelsOfTheSelectedRoomGoToThePdf_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("done");
    QTest::newRow("Russian") << false << ru("Этикетки в PDF") << ru("Этикетки сохранены в PDF");
    QTest::newRow("English") << true << QStringLiteral("Labels to PDF") << QStringLiteral("Labels are saved as PDF");
}

void LabelCommandsTest::labelsOfTheSelectedRoomGoToThePdf()
{
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, done);
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kRooms))));
    if (english)
        f.switchToEnglish();
    f.clickRoom(0);
    // Checked only after the trigger: a failing QVERIFY inside the lambda would leave just the
    // lambda.
    bool selectedRoomFirst = false;
    DialogScript::queueDialogStep(QStringLiteral("LabelOptions"), [&](QDialog& dialog) {
        selectedRoomFirst = dialog.findChild<QAbstractButton*>(QStringLiteral("SelectedRoom"))->isChecked();
        click(dialog, "OkButton");
    });
    // Given without an extension; the command adds it, so the file read below is stickers.pdf.
    DialogScript::queueFileName(f.path(QStringLiteral("stickers")));
    f.trigger(QStringLiteral("N42"));
    QVERIFY(selectedRoomFirst);
    const DialogScript::ShownFileDialog shown = DialogScript::shownFileDialogs().last();
    QCOMPARE(shown.objectName, QStringLiteral("SaveDialog6"));
    QCOMPARE(shown.title, title);
    // Offered beside the database, under a name of its own so that the sheets' PDF is not replaced unasked.
    QCOMPARE(shown.initialFileName, f.path(QStringLiteral("school-labels.pdf")));
    QCOMPARE(f.panel(0), done);
    const QString text = pdfText(f.path(QStringLiteral("stickers.pdf")));
    QVERIFY2(text.contains(QStringLiteral("0101360001")) && text.contains(QStringLiteral("0101360002")),
             qPrintable(text));
    // Means something only after the check above, since an empty text would pass it too.
    QVERIFY2(!text.contains(QStringLiteral("0202000007")), qPrintable(text));
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void LabelCommandsTest::printGoesThroughThePreviewAndTheFormatIsRemembered()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kRooms))));
    // No room selected: every room's items, on the second standard format.
    DialogScript::queueDialogStep(QStringLiteral("LabelOptions"), [&](QDialog& dialog) {
        auto* format = dialog.findChild<QComboBox*>(QStringLiteral("LabelFormat"));
        format->setFocus();
        // One step down moves the list from index 0 to 1, saved below as a4-2x8.
        QTest::keyClick(format, Qt::Key_Down);
        click(dialog, "OkButton");
    });
    {
        // The inner scope stops this timer before the second run, which counts from zero with its
        // own closer.
        PreviewCloser preview(QStringLiteral("LabelPreviewDialog"));
        f.trigger(QStringLiteral("N41"));
        QCOMPARE(preview.shown, 1);
        QCOMPARE(preview.pages, 1);
    }
    QVERIFY(f.readFile(f.path(QStringLiteral("settings.ini"))).contains("Format=a4-2x8"));

    // The next time the dialog starts on that format; cancelling it shows nothing.
    int formatShown = -1;
    DialogScript::queueDialogStep(QStringLiteral("LabelOptions"), [&](QDialog& dialog) {
        formatShown = dialog.findChild<QComboBox*>(QStringLiteral("LabelFormat"))->currentIndex();
        click(dialog, "CancelButton");
    });
    PreviewCloser preview(QStringLiteral("LabelPreviewDialog"));
    f.trigger(QStringLiteral("N41"));
    QCOMPARE(formatShown, 1);
    // Leaves room for about five 20 ms ticks, so a preview that came up late would still be
    // counted.
    QTest::qWait(100);
    QCOMPARE(preview.shown, 0);
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(LabelCommandsTest)
#include "label_commands_test.moc"
