#include "settings/recent_files.h"

#include "files/atomic_write.h"
#include "platform/ini_file.h"
#include "user_files/user_files.h"

namespace vorsel {

namespace {

const QString kRecentFiles = QStringLiteral("Recent files");

QString keyOf(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

QStringList recentFilesOf(const IniFile& ini)
{
    QStringList files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        const QString path = ini.readString(kRecentFiles, keyOf(i), QString());
        if (!path.isEmpty() && !files.contains(path))
            files.append(path);
    }
    return files;
}

} // namespace

QStringList readRecentFiles()
{
    return recentFilesOf(IniFile(UserFiles::settingsFile()));
}

void rememberRecentFile(const QString& path)
{
    // A name with a line break cannot stand on one line of the file.
    if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return;
    IniFile ini(UserFiles::settingsFile());
    if (ini.tooLarge())
        return;
    QStringList files = recentFilesOf(ini);
    if (!files.isEmpty() && files.first() == path)
        return;
    files.removeAll(path);
    files.prepend(path);
    for (int i = 0; i < kRecentFileCount; ++i)
        ini.writeString(kRecentFiles, keyOf(i), files.value(i));
    // A list that cannot be written is no reason to stop the open that came before it, nor to speak up at every
    // open: the exit reports a settings file it cannot write.
    try {
        UserFiles::makeParentFolders(ini.path());
        ini.updateFile();
    } catch (const IniFileError&) {
    } catch (const FileWriteError&) {
    }
}

} // namespace vorsel
