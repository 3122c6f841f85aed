#include "main_window/tform1.h"

#include "document/file_version.h"
#include "move/tform3.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/local_path.h"
#include "search/tform4.h"
#include "sharing/database_lock.h"
#include "sharing/file_watch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <array>
#include <exception>

namespace vorsel {

namespace {

using Values = std::array<std::string, 4>;

Values valuesOf(Element element)
{
    Values values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = element ? InventoryDatabase::attribute(element, kAllAttributes[i]) : std::string();
    return values;
}

void showValues(const Values& values, std::initializer_list<QLineEdit*> edits)
{
    std::size_t i = 0;
    for (QLineEdit* edit : edits)
        edit->setText(QString::fromStdString(values[i++]));
}

Element existingRoom(const InventoryDatabase& database, int position)
{
    return database.findChild(database.root(), "room" + std::to_string(position));
}

Element existingItem(const InventoryDatabase& database, int room, int position)
{
    const Element element = existingRoom(database, room);
    return element ? database.findChild(element, "object" + std::to_string(position)) : Element();
}

} // namespace

void TForm1::keepOpenFile(const FileVersion& identity)
{
    m_openFile = identity;
    m_reportedBrokenFile = FileVersion();
    const QString path = CurrentFileName();
    if (m_lock.path() != lockFilePath(path))
        m_lock.take(path);
    if (m_fileWatch->path() != path)
        m_fileWatch->watch(path);
}

void TForm1::forgetOpenFile()
{
    m_openFile = FileVersion();
    m_reportedBrokenFile = FileVersion();
    m_lock.release();
    m_fileWatch->stop();
}

bool TForm1::mayOpenDespiteLock(const QString& path)
{
    const QString lockPath = lockFilePath(path);
    const LockState lock = inspectLock(lockPath);
    QString question;
    if (lock.verdict == LockVerdict::Untrusted) {
        question = text(&MessageTexts::untrustedLockQuestion).arg(QDir::toNativeSeparators(lockPath));
    } else if (lock.verdict == LockVerdict::Held) {
        const QString since = lock.owner->since.isValid()
            ? lock.owner->since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"))
            : QStringLiteral("?");
        question = text(&MessageTexts::alreadyOpenQuestion)
                       .arg(isolatedLockField(lock.owner->user), isolatedLockField(lock.owner->host), since);
    } else {
        return true;
    }
    DialogAnswer = 0;
    DialogAnswer = MessageBox::show(this, BoxIcon::Warning, BoxButtons::YesNo, question, language());
    return DialogAnswer == ResultYes;
}

void TForm1::saveOpenDatabase(const std::function<void()>& alongside)
{
    const std::string path = localPath(CurrentFileName());
    const DiskCheck check = checkOnDisk(m_openFile, path);
    if (check.state == DiskState::Changed) {
        const QString question
            = text(&MessageTexts::otherVersionQuestion).arg(QDir::toNativeSeparators(CurrentFileName()));
        DialogAnswer = 0;
        DialogAnswer = MessageBox::show(this, BoxIcon::Warning, BoxButtons::YesNoCancel, question, language());
        if (DialogAnswer == ResultNo) {
            loadOtherVersion();
            throw CommandWithdrawn();
        }
        if (DialogAnswer != ResultYes)
            throw CommandWithdrawn();
    }
    if (!alongside) {
        keepOpenFile(XMLDocument1.save(path));
        return;
    }
    // The file's identity is kept whatever becomes of the work alongside, so that the next save knows it.
    std::exception_ptr failure;
    keepOpenFile(XMLDocument1.save(path, [&alongside, &failure] {
        try {
            alongside();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::loadOtherVersion()
{
    // This version goes to the backup folder first, so that it is kept whatever the other one turns out to be.
    makeBackupCopy();
    InventoryDatabase fresh;
    const FileVersion identity = fresh.load(localPath(CurrentFileName()));
    showReloadedTree(fresh);
    keepOpenFile(identity);
    setStatusText(0, text(&MessageTexts::fileReloaded));
}

void TForm1::openFileChangedOnDisk()
{
    if (!databaseOpen() || !XMLDocument1.isLoaded())
        return;
    // A question or a dialog on screen belongs to a command that works on the tree as it stands.
    if (QApplication::activeModalWidget()) {
        m_fileWatch->checkAgainLater();
        return;
    }
    const std::string path = localPath(CurrentFileName());
    const DiskCheck check = checkOnDisk(m_openFile, path);
    if (check.state == DiskState::AsRemembered) {
        m_openFile = check.current;
        return;
    }
    // A file that is gone is written again by the next save; changes here that are not saved yet are kept, and
    // the next save asks about the other version.
    if (check.state == DiskState::Missing || XMLDocument1.hasUnsavedChanges())
        return;
    if (sameStatus(check.current, m_reportedBrokenFile))
        return;

    InventoryDatabase fresh;
    FileVersion identity;
    try {
        identity = fresh.load(path);
    } catch (...) {
        // The tree stays, and the reason is told once for this version of the file.
        m_reportedBrokenFile = check.current;
        throw;
    }
    showReloadedTree(fresh);
    keepOpenFile(identity);
    setStatusText(0, text(&MessageTexts::fileReloaded));
}

void TForm1::showReloadedTree(InventoryDatabase& fresh)
{
    const int room = ListBox1->itemIndex() + 1;
    const int item = room > 0 ? ListBox2->itemIndex() + 1 : 0;
    const Values oldRoom = valuesOf(room > 0 ? existingRoom(XMLDocument1, room) : Element());
    const Values oldItem = valuesOf(item > 0 ? existingItem(XMLDocument1, room, item) : Element());

    XMLDocument1.swap(fresh);
    fresh.unload();

    // The selection stays where its position still exists. Fields whose element did not change keep what they hold,
    // which may be text being typed; the others show the element's new values.
    RefillRoomList();
    if (room > 0 && room <= RoomCount) {
        ListBox1->setItemIndex(room - 1);
        const Values newRoom = valuesOf(existingRoom(XMLDocument1, room));
        if (newRoom != oldRoom)
            showValues(newRoom, {Edit1, Edit2, Edit3, Edit4});
        RefillItemList();
        if (item > 0 && item <= ItemCount) {
            ListBox2->setItemIndex(item - 1);
            const Values newItem = valuesOf(existingItem(XMLDocument1, room, item));
            if (newItem != oldItem)
                showValues(newItem, {Edit5, Edit6, Edit7, Edit8});
        } else if (item > 0) {
            clearItemFields();
        }
    } else if (room > 0) {
        clearAllFields();
    }

    if (Form4 && Form4->isVisible()) {
        const int chosen = Form4->ComboBox1->currentIndex();
        Form4->ComboBox1->clear();
        Form4->ComboBox1->addItems(roomLinesAsTheyStand());
        Form4->ComboBox1->setCurrentIndex(chosen < Form4->ComboBox1->count() ? chosen : -1);
        if (!Form4->SearchQuery.isEmpty())
            Form4->RerunSearch();
        Form4->clearFoundFields();
    }
    if (Form3 && Form3->isVisible()) {
        const int chosen = Form3->ListBox1->itemIndex();
        Form3->ListBox1->clearLines();
        Form3->ListBox1->addItems(roomLinesAsTheyStand());
        if (chosen < Form3->ListBox1->count())
            Form3->ListBox1->setItemIndex(chosen);
    }
}

} // namespace vorsel
