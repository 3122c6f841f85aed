#pragma once

#include <QString>

namespace vorsel::UserFiles {

// Where the program keeps settings.ini and the backup copies.
// - An installed program (its executable has the install rule's files beside it, see installed()) keeps them in the
//   user's own folders, whoever runs it, root included: $XDG_CONFIG_HOME/vorsel/settings.ini and
//   $XDG_DATA_HOME/vorsel/backup. Its folder belongs to the package manager, which would leave anything written there
//   behind on a purge.
// - Any other copy (the build folder, a copy unpacked anywhere) keeps them beside the executable when that folder can
//   be written, as ever, and in the user's folders otherwise. "Can be written" is the test a save target gets, so a
//   folder without any write bit counts as read-only also for the superuser.
bool installed();
bool besideExecutable();
QString settingsFile();
QString backupFolder();

// The user's configuration and data folders: the XDG variable when it holds an absolute path, otherwise
// ~/.config and ~/.local/share. A relative path there is ignored, as the XDG rules ask, rather than taken relative to
// whatever folder the program was started from.
QString configHome();
QString dataHome();

// Makes the folders above `path` that are missing, so that `path` itself can be made. Failures are left to the step
// that makes `path`, which reports them.
void makeParentFolders(const QString& path);

// Makes `folder` and every missing folder above it. When one cannot be made, throws DatabaseError
// (Operation::CreateFolder) naming that folder with the system's reason, so that a user who may not write in their
// data folder is told that permission is denied there, not that some folder further down does not exist.
void makeFolders(const QString& folder);

} // namespace vorsel::UserFiles
