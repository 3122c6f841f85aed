/*
 * Combines the target's mode bits with access(), treating a failed stat() as no permission to
 * write.
 */
#include "files/write_permission.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vorsel::detail {

bool mayWrite(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || isWriteProtected(status.st_mode))
        return false;
    return ::access(path.c_str(), W_OK) == 0;
}

} // namespace vorsel::detail
