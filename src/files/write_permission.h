#pragma once

#include <string>
#include <sys/types.h>

namespace vorsel::detail {

// A file or folder without any write permission bit is one its owner has protected, also from the superuser, whom
// access() lets write anything.
inline bool isWriteProtected(mode_t mode)
{
    return (mode & 0222) == 0;
}

// Whether this process may change `path` (write a file, or make and rename entries in a folder): it exists, is not
// write-protected as above, and the system grants write access.
bool mayWrite(const std::string& path);

} // namespace vorsel::detail
