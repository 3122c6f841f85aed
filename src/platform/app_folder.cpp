#include "platform/app_folder.h"

#include <QCoreApplication>

namespace vorsel {

namespace {

QString& overrideFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString AppFolder::path()
{
    const QString& folder = overrideFolder();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

QString AppFolder::filePath(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

void AppFolder::setOverride(const QString& folder)
{
    QString cleaned = folder;
    // Keep a lone "/" so that the root folder stays a folder.
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    overrideFolder() = cleaned;
}

} // namespace vorsel
