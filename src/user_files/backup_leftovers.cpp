#include "user_files/backup_leftovers.h"

#include "files/temporary_files.h"
#include "platform/local_path.h"

namespace vorsel {

bool isBackupName(const std::string& name)
{
    static const char kPattern[] = "00-00-0000 00-00-00.xml";
    if (name.size() != sizeof(kPattern) - 1)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (kPattern[i] == '0' ? !digit : name[i] != kPattern[i])
            return false;
    }
    return true;
}

void removeBackupLeftovers(const QString& folder)
{
    detail::removeStaleTemporariesWhere(localPath(folder), isBackupName);
}

} // namespace vorsel
