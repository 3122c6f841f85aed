#pragma once

#include <QString>

#include <string>

namespace vorsel {

// A path as the file system takes it (the locale's file name encoding), for the layers below the windows that speak
// plain bytes.
std::string localPath(const QString& path);

} // namespace vorsel
