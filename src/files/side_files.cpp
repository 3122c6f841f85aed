#include "files/side_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorsel {

SideFileRead readSideFile(const std::string& path, std::size_t maxSize)
{
    SideFileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        struct stat named;
        // A name that cannot be opened but stands for something (a link, a file without read permission) is there
        // and says nothing that can be trusted.
        result.state = errno == ENOENT && ::lstat(path.c_str(), &named) != 0 ? SideFileRead::State::Missing
                                                                              : SideFileRead::State::Untrusted;
        return result;
    }
    struct stat status;
    result.state = SideFileRead::State::Untrusted;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) <= maxSize) {
        std::string contents(maxSize + 1, '\0');
        std::size_t filled = 0;
        bool failed = false;
        while (filled < contents.size()) {
            const ssize_t count = ::read(fd, contents.data() + filled, contents.size() - filled);
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                failed = true;
                break;
            }
            if (count == 0)
                break;
            filled += static_cast<std::size_t>(count);
        }
        // One that grew past the limit while it was read is no more trustworthy than one found that large.
        if (!failed && filled <= maxSize) {
            contents.resize(filled);
            result.contents = std::move(contents);
            result.state = SideFileRead::State::Read;
        }
    }
    ::close(fd);
    return result;
}

bool sideFileIsSame(const std::string& path, const WrittenFile& written)
{
    struct stat named;
    return ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)
        && static_cast<std::uint64_t>(named.st_dev) == written.device
        && static_cast<std::uint64_t>(named.st_ino) == written.inode;
}

bool removeSideFileIfSame(const std::string& path, const WrittenFile& written)
{
    // unlink() removes a name, never what a link names, so the check and the removal cannot be turned against
    // another file; at worst a file put there in the instant between them goes.
    return sideFileIsSame(path, written) && ::unlink(path.c_str()) == 0;
}

SideFileLock::~SideFileLock()
{
    release();
}

SideFileLock::SideFileLock(SideFileLock&& other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

SideFileLock& SideFileLock::operator=(SideFileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

SideFileLock::Attempt SideFileLock::tryTake(const std::string& path)
{
    release();
    const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Every user who may write the database must be able to lock it, so the file is made for all of them; a file
    // made by another user may still be locked through a descriptor open for reading only.
    int fd = ::open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_RDONLY | flags, 0666);
    if (fd < 0)
        return Attempt::Unavailable;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Attempt::Unavailable;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Attempt::Busy : Attempt::Unavailable;
    }
    m_fd = fd;
    return Attempt::Taken;
}

void SideFileLock::release()
{
    if (m_fd >= 0) {
        // Closing the only descriptor of the open file description lets the lock go.
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace vorsel
