#pragma once

#include <QString>

namespace vorsel {

// The folder of the executable, where settings.ini and backup/ live. Tests point it elsewhere so that they never
// write beside the build output.
class AppFolder
{
public:
    static QString path(); // without a trailing separator
    static QString filePath(const QString& name);
    static void setOverride(const QString& folder); // empty text restores the executable's folder
};

} // namespace vorsel
