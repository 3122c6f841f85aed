#include "main_window/tform1.h"

#include "language/step_texts.h"
#include "platform/file_dialog.h"
#include "platform/list_box.h"
#include "platform/local_path.h"

#include <QFileInfo>

namespace vorsel {

void TForm1::N2Click()
{
    if (!SaveDialog1->execute(this))
        return;
    const QString path = SaveDialog1->fileName();
    if (!m_session.mayOpen(localPath(path)))
        return;
    SaveDialog1->setFileName(QString());
    // An empty file that could not be written, or not be loaded, leaves the open database as it was, and shown so.
    m_session.create(localPath(path));
    RefillRoomList();
    clearAllFields();
    setStatusText(0, text(&MessageTexts::databaseCreated));
}

void TForm1::N3Click()
{
    OpenDialog1->setFileName(CurrentFileName());
    if (!OpenDialog1->execute(this))
        return;
    const QString path = OpenDialog1->fileName();
    if (!m_session.mayOpen(localPath(path))) {
        // As if the dialog had been cancelled: it goes back to the open file.
        OpenDialog1->setFileName(CurrentFileName());
        return;
    }
    openChosenFile(path);
}

void TForm1::openFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!m_session.mayOpen(localPath(absolute)))
        return;
    openChosenFile(absolute);
}

void TForm1::openChosenFile(const QString& path)
{
    try {
        m_session.open(localPath(path));
    } catch (...) {
        // A file that could not be read, or whose reading was stopped, changed nothing: the database open before
        // (or none) stays shown as it was, lists, selection, fields and status bar; the dialog goes back to it.
        OpenDialog1->setFileName(CurrentFileName());
        throw;
    }
    OpenDialog1->setFileName(path);
    RefillRoomList();
    clearAllFields();
    if (m_options.value(Options::Flag::BackupCopies)) {
        m_session.makeBackupCopy();
        setStatusText(0, text(&MessageTexts::databaseOpenedWithBackup));
    } else {
        setStatusText(0, text(&MessageTexts::databaseOpened));
    }
    ComboBox1Change();
}

void TForm1::N4Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    // A file that can no longer be read leaves the tree as it stands, still shown; a later save writes it again.
    m_session.reopen();
    RefillRoomList();
    clearAllFields();
    ComboBox1Change();
    setStatusText(0, text(&MessageTexts::databaseReopened));
}

void TForm1::N10Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    m_session.save();
    setStatusText(0, text(&MessageTexts::databaseSaved));
}

void TForm1::N16Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (!SaveDialog2->execute(this))
        return;
    const QString path = SaveDialog2->fileName();
    SaveDialog2->setFileName(QString());
    // A failed write, or a failed load of what was written, leaves the open database as it was.
    m_session.saveAs(localPath(path));
    OpenDialog1->setFileName(path);
    setStatusText(0, text(&MessageTexts::databaseSaved));
}

void TForm1::N17Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (!m_options.value(Options::Flag::AutoSave)) {
        if (ask(BoxIcon::Warning, BoxButtons::YesNo, &MessageTexts::closeQuestion) != ResultYes)
            return;
    }
    m_session.close();
    ListBox1->clearLines();
    ListBox2->clearLines();
    OpenDialog1->setFileName(QString());
    clearAllFields();
    setStatusText(0, text(&MessageTexts::databaseClosed));
}

void TForm1::N37Click()
{
    const std::optional<StepLabel> label = m_session.undoLabel();
    if (!databaseOpen() || !label)
        return;
    if (!m_session.undo())
        return;
    setStatusText(0, text(&MessageTexts::undone).arg(stepDescription(*label, m_texts)));
}

void TForm1::N38Click()
{
    const std::optional<StepLabel> label = m_session.redoLabel();
    if (!databaseOpen() || !label)
        return;
    if (!m_session.redo())
        return;
    setStatusText(0, text(&MessageTexts::redone).arg(stepDescription(*label, m_texts)));
}

// ---- The pipeline every command ends with ----

void TForm1::autoSaveKeepingRoomsInStep(const std::function<void()>& alongside)
{
    m_session.autoSaveKeepingInStep(
        [this] {
            RefillRoomList();
            clearAllFields();
        },
        alongside);
}

void TForm1::autoSaveRebuildingRoomList()
{
    // The file is written from the tree on another thread while the list is filled: the fill only reads the tree.
    autoSaveKeepingRoomsInStep([this] { RefillRoomList(); });
}

void TForm1::autoSaveKeepingItemsInStep()
{
    m_session.autoSaveKeepingInStep([this] { showItemsWithoutSaving(); });
}

void TForm1::showItemsWithoutSaving()
{
    RefillItemList();
    clearItemFields();
}

} // namespace vorsel
