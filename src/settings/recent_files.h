#pragma once

#include <QString>
#include <QStringList>

namespace vorsel {

// The databases opened last ([Recent files] of settings.ini, File1 the latest), for the file menu's list.
constexpr int kRecentFileCount = 8;

// The list as settings.ini holds it now, latest first: two copies of the program share one list.
QStringList readRecentFiles();
// Puts `path` at the head of the list, dropping it from further down and the oldest beyond the count, and writes the
// list at once. A file that cannot be written keeps the list it had, silently.
void rememberRecentFile(const QString& path);

} // namespace vorsel
