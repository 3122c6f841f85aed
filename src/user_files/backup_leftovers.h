#pragma once

#include <QString>

#include <string>

namespace vorsel {

// Whether `name` has the form of a backup copy's name, "dd-MM-yyyy hh-mm-ss.xml".
bool isBackupName(const std::string& name);

// Removes from the backup folder the temporary files of backup copies that were killed half-written. Each copy has a
// name of its own, so no later copy of the same name would find them; only temporaries of backup names that no
// running save holds go, and the backups themselves stay.
void removeBackupLeftovers(const QString& folder);

} // namespace vorsel
