#include "main_window/tform1.h"

#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "platform/list_box.h"
#include "platform/local_path.h"
#include "user_files/backup_leftovers.h"
#include "user_files/user_files.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace vorsel {

namespace {

} // namespace

void TForm1::N2Click()
{
    if (!SaveDialog1->execute(this))
        return;
    const QString path = SaveDialog1->fileName();
    if (!mayOpenDespiteLock(path))
        return;
    InventoryDatabase::writeEmptyFile(localPath(path));
    XMLDocument1.unload();
    OpenDialog1->setFileName(path);
    SaveDialog1->setFileName(QString());
    loadCurrentFile();
    RefillRoomList();
    clearAllFields();
    setStatusText(0, text(&MessageTexts::databaseCreated));
}

void TForm1::N3Click()
{
    const QString previous = CurrentFileName();
    if (!OpenDialog1->execute(this))
        return;
    openChosenFile(previous);
}

void TForm1::openFile(const QString& path)
{
    const QString previous = CurrentFileName();
    OpenDialog1->setFileName(QFileInfo(path).absoluteFilePath());
    openChosenFile(previous);
}

void TForm1::openChosenFile(const QString& previous)
{
    if (!mayOpenDespiteLock(CurrentFileName())) {
        OpenDialog1->setFileName(previous);
        return;
    }
    XMLDocument1.unload();
    loadCurrentFile();
    RefillRoomList();
    clearAllFields();
    if (N20->isChecked()) {
        makeBackupCopy();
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
    XMLDocument1.unload();
    loadCurrentFile();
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
    saveOpenDatabase();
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
    // The tree goes straight to the chosen file, replacing it atomically: an empty database written there first
    // would destroy the file (possibly the open one) before its replacement is safely on disk.
    XMLDocument1.save(localPath(path));
    OpenDialog1->setFileName(path);
    SaveDialog2->setFileName(QString());
    XMLDocument1.unload();
    loadCurrentFile();
    setStatusText(0, text(&MessageTexts::databaseSaved));
}

void TForm1::N17Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (!N9->isChecked()) {
        if (ask(BoxIcon::Warning, BoxButtons::YesNo, &MessageTexts::closeQuestion) != ResultYes)
            return;
    }
    XMLDocument1.unload();
    forgetOpenFile();
    ListBox1->clearLines();
    ListBox2->clearLines();
    OpenDialog1->setFileName(QString());
    clearAllFields();
    setStatusText(0, text(&MessageTexts::databaseClosed));
}

bool TForm1::autoSaveDue() const
{
    // A command that changed nothing writes nothing: the file already holds the tree, and a database the user may
    // only read stays usable for browsing.
    return N9->isChecked() && XMLDocument1.hasUnsavedChanges();
}

void TForm1::AutoSave()
{
    if (autoSaveDue())
        saveOpenDatabase();
}

void TForm1::AutoSaveKeepingInStep(const std::function<void()>& bringInStep, const std::function<void()>& alongside)
{
    if (!autoSaveDue()) {
        if (alongside)
            alongside();
        return;
    }
    try {
        saveOpenDatabase(alongside);
    } catch (...) {
        bringInStep();
        throw;
    }
}

void TForm1::AutoSaveKeepingRoomsInStep(const std::function<void()>& alongside)
{
    AutoSaveKeepingInStep(
        [this] {
            RefillRoomList();
            clearAllFields();
        },
        alongside);
}

void TForm1::AutoSaveRebuildingRoomList()
{
    // The file is written from the tree on another thread while the list is filled, so the list may only be filled
    // meanwhile when that creates nothing: when every room it lists already stands under its name.
    const std::vector<Element> rooms = XMLDocument1.existingPositionalChildren(XMLDocument1.root(), "room");
    if (std::find(rooms.begin(), rooms.end(), Element()) == rooms.end()) {
        AutoSaveKeepingRoomsInStep([this] { RefillRoomList(); });
        return;
    }
    AutoSaveKeepingRoomsInStep();
    RefillRoomList();
}

void TForm1::AutoSaveKeepingItemsInStep()
{
    AutoSaveKeepingInStep([this] { showItemsWithoutSaving(); });
}

void TForm1::showItemsWithoutSaving()
{
    RefillItemList();
    clearItemFields();
}

void TForm1::loadCurrentFile()
{
    try {
        keepOpenFile(XMLDocument1.load(localPath(CurrentFileName())));
    } catch (...) {
        // A file name without a tree would leave every later command failing; start over from no database.
        resetToNoDatabase();
        throw;
    }
}

void TForm1::resetToNoDatabase()
{
    XMLDocument1.unload();
    forgetOpenFile();
    OpenDialog1->setFileName(QString());
    ListBox1->clearLines();
    ListBox2->clearLines();
    clearAllFields();
}

void TForm1::makeBackupCopy()
{
    const QString folder = UserFiles::backupFolder();
    UserFiles::makeParentFolders(folder);
    if (::mkdir(localPath(folder).c_str(), 0777) != 0) {
        const int error = errno;
        struct stat status;
        if (error != EEXIST || ::stat(localPath(folder).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            throw systemError(DatabaseError::Operation::CreateFolder, localPath(folder), error);
    }
    removeBackupLeftovers(folder);
    const QString name = Clock::now().toString(QStringLiteral("dd-MM-yyyy hh-mm-ss")) + QStringLiteral(".xml");
    XMLDocument1.saveCopy(localPath(folder + QLatin1Char('/') + name), LinkHandling::ReplaceLink);
}

} // namespace vorsel
