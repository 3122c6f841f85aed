#include "user_files/recovery_copies.h"

#include "files/atomic_write.h"
#include "files/side_files.h"
#include "platform/local_path.h"
#include "user_files/user_files.h"

#include <QFileInfo>

#include <unistd.h>

namespace vorsel::RecoveryCopies {

namespace {

// Far more paths than a person will ever be shown at once.
constexpr std::size_t kMaxNoteSize = 64 * 1024;

QStringList read(const std::string& path)
{
    const SideFileRead note = readSideFile(path, kMaxNoteSize);
    if (note.state != SideFileRead::State::Read)
        return {};
    return QString::fromStdString(note.contents).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QString noteFile()
{
    return QFileInfo(UserFiles::backupFolder()).path() + QStringLiteral("/recovery-copies.txt");
}

void remember(const QString& copy)
{
    const QString file = noteFile();
    UserFiles::makeParentFolders(file);
    const std::string path = localPath(file);
    QStringList copies = read(path);
    copies.append(copy);
    writeFileAtomically(path, LinkHandling::ReplaceLink, copies.join(QLatin1Char('\n')).append('\n').toStdString());
}

QStringList takeRemembered()
{
    const std::string path = localPath(noteFile());
    const QStringList copies = read(path);
    ::unlink(path.c_str());
    return copies;
}

} // namespace vorsel::RecoveryCopies
