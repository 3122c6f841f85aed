/*
 * Encodes a path through QFile and copies the bytes out.
 */
#include "platform/local_path.h"

#include <QFile>

namespace vorsel {

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace vorsel
