/*
 * Tests FileDialog in two ways. With answers queued in DialogScript, execute() returns without a
 * user, which covers extensions, cancelling and the order of answers. With nothing queued, a real
 * QFileDialog appears and a timer operates it from inside the blocking execute() call. Both ways
 * leave a record in DialogScript of the name the dialog started with and its result, and the tests
 * compare that record with the dialog's own state.
 */
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "support/test_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vorsel;

// Lets the dialog kind be used as a test data column and read back with QFETCH.
Q_DECLARE_METATYPE(vorsel::FileDialog::Kind)

namespace {

// Finds the dialog by object name among the application's top-level windows. Returns null while it
// is not yet shown or already closed, which the polling below treats as nothing to do.
QFileDialog* visibleFileDialog(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->objectName() == objectName)
            return dialog;
    }
    return nullptr;
}

} // namespace

class FileDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keepsItsSettings();
    void scriptedAnswer_data();
    void scriptedAnswer();
    void answersAreTakenInOrder();
    void realDialog_data();
    void realDialog();
};

// Clears answers and records left by the previous test or data row, so the size checks count only
// the current one's dialogs.
void FileDialogTest::init()
{
    DialogScript::reset();
    DialogScript::activate();
}

void FileDialogTest::keepsItsSettings()
{
    FileDialog dialog(FileDialog::Kind::Save, "SaveDialog1", "Создание новой базы данных xml");
    QCOMPARE(dialog.objectName(), QStringLiteral("SaveDialog1"));
    QCOMPARE(dialog.title(), QStringLiteral("Создание новой базы данных xml"));
    // Kept as a description and a pattern parted by a bar; realDialog() checks the form that Qt
    // shows, with the pattern in brackets.
    QCOMPARE(dialog.filter(), QStringLiteral("Базы данных XML|*.xml"));
    QCOMPARE(dialog.defaultExtension(), QStringLiteral("xml"));
    QVERIFY(dialog.fileName().isEmpty());

    dialog.setTitle("Creating new data base xml");
    QCOMPARE(dialog.title(), QStringLiteral("Creating new data base xml"));
}

// The default extension is added only to a name that has none. If the dialog is cancelled, the
// name it held before must stay.
void FileDialogTest::scriptedAnswer_data()
{
    QTest::addColumn<QString>("startName");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("queuedName");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("extension added") << "" << false << "/data/rooms" << true << "/data/rooms.xml";
    QTest::newRow("extension kept") << "" << false << "/data/rooms.xml" << true << "/data/rooms.xml";
    QTest::newRow("other extension kept") << "" << false << "/data/rooms.dat" << true << "/data/rooms.dat";
    // Only the last part of the path decides: the dot in "v1.2" belongs to a folder, so "rooms"
    // still gets its extension.
    QTest::newRow("dot only in folder") << "" << false << "/data/v1.2/rooms" << true << "/data/v1.2/rooms.xml";
    QTest::newRow("replaces old name") << "/data/old.xml" << false << "/data/new" << true << "/data/new.xml";
    QTest::newRow("cancel keeps old name") << "/data/old.xml" << true << "" << false << "/data/old.xml";
    // An answer with an empty name counts as cancelling, so execute() returns false and the old
    // name is kept.
    QTest::newRow("empty name is a cancel") << "/data/old.xml" << false << "" << false << "/data/old.xml";
}

void FileDialogTest::scriptedAnswer()
{
    QFETCH(QString, startName);
    QFETCH(bool, cancel);
    QFETCH(QString, queuedName);
    QFETCH(bool, accepted);
    QFETCH(QString, expectedName);

    FileDialog dialog(FileDialog::Kind::Open, "OpenDialog1", "Открытие базы данных xml");
    dialog.setFileName(startName);
    if (cancel)
        DialogScript::queueFileCancel();
    else
        DialogScript::queueFileName(queuedName);

    QCOMPARE(dialog.execute(nullptr), accepted);
    QCOMPARE(dialog.fileName(), expectedName);

    QCOMPARE(DialogScript::pendingFileAnswers(), 0);
    QCOMPARE(DialogScript::shownFileDialogs().size(), 1);
    const DialogScript::ShownFileDialog& shown = DialogScript::shownFileDialogs().first();
    QCOMPARE(shown.objectName, QStringLiteral("OpenDialog1"));
    QCOMPARE(shown.title, QStringLiteral("Открытие базы данных xml"));
    QCOMPARE(shown.initialFileName, startName);
    // The record differs from the dialog here: after a cancel the result is empty, while
    // fileName() still gives the starting name.
    QCOMPARE(shown.result, accepted ? expectedName : QString());
    QVERIFY(DialogScript::shownBoxes().isEmpty());
}

// The file answers form one queue shared by all dialogs, used in the order of the execute() calls.
// Here "open" takes the first name, and "save" takes the cancel and then the third name.
void FileDialogTest::answersAreTakenInOrder()
{
    // Message box answers are a queue of their own: a dialog must not take them.
    DialogScript::queueAnswer(ResultYes);
    DialogScript::queueFileName("/data/first");
    DialogScript::queueFileCancel();
    DialogScript::queueFileName("/data/third.xml");

    FileDialog open(FileDialog::Kind::Open, "OpenDialog1", "open");
    FileDialog save(FileDialog::Kind::Save, "SaveDialog2", "save");
    QVERIFY(open.execute(nullptr));
    QVERIFY(!save.execute(nullptr));
    QVERIFY(save.execute(nullptr));

    QCOMPARE(open.fileName(), QStringLiteral("/data/first.xml"));
    QCOMPARE(save.fileName(), QStringLiteral("/data/third.xml"));
    QCOMPARE(DialogScript::pendingFileAnswers(), 0);
    // The message box answer queued at the start must still be waiting.
    QCOMPARE(DialogScript::pendingAnswers(), 1);

    const auto& shown = DialogScript::shownFileDialogs();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0).objectName, QStringLiteral("OpenDialog1"));
    QCOMPARE(shown.at(1).objectName, QStringLiteral("SaveDialog2"));
    QCOMPARE(shown.at(1).result, QString());
    QCOMPARE(shown.at(2).result, QStringLiteral("/data/third.xml"));
}

// The names typed, existing and expected are relative to a temporary folder made for each row. An
// empty expected name means that execute() must return false.
void FileDialogTest::realDialog_data()
{
    QTest::addColumn<FileDialog::Kind>("kind");
    QTest::addColumn<QFileDialog::AcceptMode>("acceptMode");
    QTest::addColumn<QString>("typed"); // empty: the user cancels
    QTest::addColumn<QString>("existingFile");
    QTest::addColumn<QString>("expected");

    QTest::newRow("open, no extension") << FileDialog::Kind::Open << QFileDialog::AcceptOpen << "chosen"
                                        << ""
                                        << "chosen.xml";
    // The open dialog accepts a name for which there is no file; whether it exists is not the
    // dialog's concern.
    QTest::newRow("open, missing file") << FileDialog::Kind::Open << QFileDialog::AcceptOpen << "missing.xml"
                                        << ""
                                        << "missing.xml";
    QTest::newRow("save, no extension") << FileDialog::Kind::Save << QFileDialog::AcceptSave << "chosen"
                                        << ""
                                        << "chosen.xml";
    // The file is created beforehand, so a question about overwriting would come up here if the
    // dialog asked one.
    QTest::newRow("save over a file") << FileDialog::Kind::Save << QFileDialog::AcceptSave << "chosen.xml"
                                      << "chosen.xml"
                                      << "chosen.xml";
    QTest::newRow("open, cancelled") << FileDialog::Kind::Open << QFileDialog::AcceptOpen << ""
                                     << ""
                                     << "";
}

// Operates a real dialog. execute() blocks until the dialog closes, so everything done to it
// happens in timer callbacks, which note what they see in local variables that are checked after
// execute() returns.
void FileDialogTest::realDialog()
{
    QFETCH(FileDialog::Kind, kind);
    QFETCH(QFileDialog::AcceptMode, acceptMode);
    QFETCH(QString, typed);
    QFETCH(QString, existingFile);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!existingFile.isEmpty()) {
        QFile file(folder.filePath(existingFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString startName = folder.filePath("start.xml");

    FileDialog dialog(kind, "TheDialog", "Выбор базы");
    dialog.setFileName(startName);

    QString seenTitle;
    QStringList seenFilters, seenSelection;
    QFileDialog::AcceptMode seenMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode seenFileMode = QFileDialog::Directory;
    bool seenNoOverwritePrompt = false;
    bool closed = false;
    bool asked = false;
    // The dialog lists its folder in the background and, once listed, selects the file it started with again;
    // choosing before that would be undone. So the choice waits until the folder is listed (or a generous while).
    bool listed = false;
    QElapsedTimer sinceShown;
    auto poll = std::make_shared<QTimer>();
    connect(poll.get(), &QTimer::timeout, this, [&, poll] {
        QFileDialog* shown = visibleFileDialog("TheDialog");
        if (!shown)
            return;
        // The elapsed timer is invalid until started, so only the first tick that finds the dialog
        // starts the wait and connects to the folder model.
        if (!sinceShown.isValid()) {
            sinceShown.start();
            if (auto* model = shown->findChild<QFileSystemModel*>())
                connect(model, &QFileSystemModel::directoryLoaded, shown, [&] { listed = true; });
        }
        if (!listed && sinceShown.elapsed() < 2000)
            return;
        // Stopped before the choice is made: accept() may run an event loop of its own if a
        // question appears, and another tick would then choose a second time.
        poll->stop();
        seenTitle = shown->windowTitle();
        seenFilters = shown->nameFilters();
        seenMode = shown->acceptMode();
        seenFileMode = shown->fileMode();
        seenNoOverwritePrompt = shown->testOption(QFileDialog::DontConfirmOverwrite);
        // Read before anything is typed, so it shows the name the dialog started with.
        seenSelection = shown->selectedFiles();
        if (!typed.isEmpty()) {
            // Typed into the name field as a user does; selectFile() leaves a focused field alone.
            auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // A failure here leaves only this callback; the dialog is then closed by the 30-second
            // timer below.
            QVERIFY(nameField);
            nameField->setText(typed);
            // A question the dialog should not ask would block here; answer it and let the check below fail.
            QTimer::singleShot(500, shown, [&] {
                // Rejecting the question ends its event loop and lets the blocked accept() return.
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* prompt = qobject_cast<QMessageBox*>(widget); prompt && prompt->isVisible()) {
                        asked = true;
                        prompt->reject();
                    }
                }
            });
            // QFileDialog makes accept() and done() protected, but they are public in QDialog. The
            // calls are virtual, so the file dialog's own versions still run.
            static_cast<QDialog*>(shown)->accept();
        } else {
            shown->reject();
        }
        // If the dialog refused the choice it is still open. It is then forced shut so that
        // execute() can return, and closed stays false to fail the test.
        closed = !shown->isVisible();
        if (!closed)
            static_cast<QDialog*>(shown)->done(QDialog::Rejected);
    });
    poll->start(10);
    // Should the dialog never be handled, it is closed after a long while so that the test fails instead of hanging.
    QTimer::singleShot(30000, poll.get(), [&] {
        poll->stop();
        if (QFileDialog* shown = visibleFileDialog("TheDialog"))
            shown->reject();
    });

    // Blocks until a callback closes the dialog, so both timers have to be running before this.
    const bool accepted = dialog.execute(nullptr);

    QVERIFY(closed);
    QCOMPARE(seenTitle, QStringLiteral("Выбор базы"));
    QCOMPARE(seenFilters, QStringList{"Базы данных XML (*.xml)"});
    QCOMPARE(seenMode, acceptMode);
    // AnyFile is expected for opening as well as saving, which is what lets a missing file be
    // chosen.
    QCOMPARE(seenFileMode, QFileDialog::AnyFile);
    // Only the save dialog has to switch off Qt's own question about overwriting.
    QCOMPARE(seenNoOverwritePrompt, kind == FileDialog::Kind::Save);
    QCOMPARE(seenSelection, QStringList{startName});

    QVERIFY(!asked);
    const QString result = expected.isEmpty() ? QString() : folder.filePath(expected);
    QCOMPARE(accepted, !expected.isEmpty());
    // After a cancel the dialog keeps its starting name, while the recorded result below is empty.
    QCOMPARE(dialog.fileName(), accepted ? result : startName);
    QCOMPARE(DialogScript::shownFileDialogs().size(), 1);
    QCOMPARE(DialogScript::shownFileDialogs().first().initialFileName, startName);
    QCOMPARE(DialogScript::shownFileDialogs().first().result, result);
}

VORSEL_TEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
