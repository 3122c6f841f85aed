#include "user_files/user_files.h"

#include "files/write_permission.h"
#include "platform/app_folder.h"
#include "platform/local_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorsel::UserFiles {

namespace {

const QString kOwnFolder = QStringLiteral("/vorsel/");

} // namespace

bool besideExecutable()
{
    return detail::mayWrite(localPath(AppFolder::path()));
}

QString settingsFile()
{
    if (besideExecutable())
        return AppFolder::filePath(QStringLiteral("settings.ini"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kOwnFolder
        + QStringLiteral("settings.ini");
}

QString backupFolder()
{
    if (besideExecutable())
        return AppFolder::filePath(QStringLiteral("backup"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + kOwnFolder
        + QStringLiteral("backup");
}

void makeParentFolders(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
}

} // namespace vorsel::UserFiles
