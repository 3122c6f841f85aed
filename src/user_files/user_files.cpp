#include "user_files/user_files.h"

#include "document/database_error.h"
#include "files/write_permission.h"
#include "platform/app_folder.h"
#include "platform/local_path.h"
#include "user_files/install_layout.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace vorsel::UserFiles {

namespace {

const QString kOwnFolder = QStringLiteral("/vorsel/");

QString xdgFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallback;
}

bool isRegularFile(const QString& path)
{
    struct stat status;
    return ::stat(localPath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool installed()
{
    // The desktop entry stands for the install rule's files: a build folder or an unpacked copy has none beside it.
    return isRegularFile(AppFolder::path()
                         + QStringLiteral("/" VORSEL_DATA_FROM_BINARIES "/applications/" VORSEL_APP_ID ".desktop"));
}

bool besideExecutable()
{
    return !installed() && detail::mayWrite(localPath(AppFolder::path()));
}

QString configHome()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString settingsFile()
{
    if (besideExecutable())
        return AppFolder::filePath(QStringLiteral("settings.ini"));
    return configHome() + kOwnFolder + QStringLiteral("settings.ini");
}

QString backupFolder()
{
    if (besideExecutable())
        return AppFolder::filePath(QStringLiteral("backup"));
    return dataHome() + kOwnFolder + QStringLiteral("backup");
}

void makeParentFolders(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
}

void makeFolders(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // From the top down, so that the first folder that fails is the one the reason is about.
    int from = 1;
    while (from <= cleaned.size()) {
        int end = cleaned.indexOf(QLatin1Char('/'), from);
        if (end < 0)
            end = cleaned.size();
        const std::string path = localPath(cleaned.left(end));
        if (::mkdir(path.c_str(), 0777) != 0) {
            const int error = errno;
            struct stat status;
            if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
                throw systemError(DatabaseError::Operation::CreateFolder, path, error == EEXIST ? ENOTDIR : error);
        }
        from = end + 1;
    }
}

} // namespace vorsel::UserFiles
