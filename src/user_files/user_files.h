#pragma once

#include <QString>

namespace vorsel::UserFiles {

// Where the program keeps settings.ini and the backup copies. Beside the executable when its folder can be written
// (a copy unpacked somewhere, the build folder), as ever; an installed program's folder belongs to the system, and
// then the files go to the user's own folders: $XDG_CONFIG_HOME/vorsel/settings.ini and $XDG_DATA_HOME/vorsel/backup.
// "Can be written" is the test a save target gets, so a folder without any write bit counts as read-only also for
// the superuser.
bool besideExecutable();
QString settingsFile();
QString backupFolder();

// Makes the folders above `path` that are missing, so that `path` itself can be made. Failures are left to the step
// that makes `path`, which reports them.
void makeParentFolders(const QString& path);

} // namespace vorsel::UserFiles
