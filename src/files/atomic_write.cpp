#include "files/atomic_write.h"

#include "files/temporary_files.h"
#include "files/write_permission.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorsel {

FileWriteError::FileWriteError(std::string path, int error)
    : std::runtime_error(path + ": " + std::strerror(error))
    , m_path(std::move(path))
    , m_cause(Cause::System)
    , m_error(error)
{
}

FileWriteError::FileWriteError(std::string path, Cause cause)
    : std::runtime_error(path + (cause == Cause::NotRegularFile ? ": not a regular file" : ": write-protected"))
    , m_path(std::move(path))
    , m_cause(cause)
    , m_error(0)
{
}

std::string FileWriteError::reason() const
{
    switch (m_cause) {
    case Cause::System:
        return std::strerror(m_error);
    case Cause::NotRegularFile:
        return "not a regular file";
    case Cause::WriteProtected:
        return std::strerror(EACCES);
    }
    return {};
}

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    // Closes now so that the caller sees the error, which on some file systems is the first report of a full disk.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Gathers the producer's small pieces into large writes and remembers the first failure; later pieces are dropped.
class DescriptorSink : public ByteSink
{
public:
    explicit DescriptorSink(int fd)
        : m_fd(fd)
    {
        m_buffer.reserve(kCapacity);
    }

    void write(const void* data, std::size_t size) override
    {
        if (m_error != 0)
            return;
        if (m_buffer.size() + size > kCapacity) {
            flush();
            if (size >= kCapacity) {
                writeAll(static_cast<const char*>(data), size);
                return;
            }
        }
        m_buffer.insert(m_buffer.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
    }

    void flush()
    {
        if (!m_buffer.empty())
            writeAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

    int error() const { return m_error; }

private:
    static constexpr std::size_t kCapacity = 256 * 1024;
    static constexpr std::size_t kWritebackStretch = 2 * 1024 * 1024;

    void writeAll(const char* data, std::size_t size)
    {
        while (size > 0 && m_error == 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0) {
                if (errno != EINTR)
                    m_error = errno;
                continue;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
            m_written += static_cast<std::size_t>(written);
        }
        // The disk starts on what is written while the rest is still being produced, so the flush at the end waits
        // for the last stretch only. A hint: the flush still decides, and a file system without it loses nothing.
        if (m_written - m_handedToDisk >= kWritebackStretch) {
            static_cast<void>(::sync_file_range(m_fd, static_cast<off_t>(m_handedToDisk),
                                                static_cast<off_t>(m_written - m_handedToDisk), SYNC_FILE_RANGE_WRITE));
            m_handedToDisk = m_written;
        }
    }

    int m_fd;
    int m_error = 0;
    std::size_t m_written = 0;
    std::size_t m_handedToDisk = 0;
    std::vector<char> m_buffer;
};

// Closes `fd` on a thread of its own, or here when no thread is to be had; nothing waits for it. A bare thread
// carries the descriptor in its argument, so nothing is left on the heap should the program end before it runs.
void closeInBackground(int fd)
{
    if (fd < 0)
        return;
    pthread_t thread;
    void* argument = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
    const auto closeIt = [](void* descriptor) -> void* {
        ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(descriptor)));
        return nullptr;
    };
    if (::pthread_create(&thread, nullptr, closeIt, argument) == 0)
        ::pthread_detach(thread);
    else
        ::close(fd);
}

// Copies the extended attributes of the file being replaced, the POSIX ACL among them, to the open file `to`: through
// its descriptor `from` when it could be opened, otherwise by its name, never following a link. Best effort: a file
// system without them, or an attribute this process may not set (a security label, say), is no error.
void copyExtendedAttributes(int from, const std::string& fromPath, int to)
{
    const auto list = [&](char* names, std::size_t size) {
        return from >= 0 ? ::flistxattr(from, names, size) : ::llistxattr(fromPath.c_str(), names, size);
    };
    const auto get = [&](const char* name, void* value, std::size_t size) {
        return from >= 0 ? ::fgetxattr(from, name, value, size) : ::lgetxattr(fromPath.c_str(), name, value, size);
    };
    ssize_t length = list(nullptr, 0);
    if (length <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(length));
    length = list(names.data(), names.size());
    if (length <= 0)
        return;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + length; name += std::strlen(name) + 1) {
        const ssize_t size = get(name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(static_cast<std::size_t>(size) + 1);
        const ssize_t got = get(name, value.data(), value.size());
        if (got < 0)
            continue;
        static_cast<void>(::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0));
    }
}

// Creates the temporary file and takes its lock. A clean-up of another save may take the lock of a file it finds
// in the moment between its creation and the lock and remove it; a file found removed once the lock is held is
// made anew. mkostemps() creates with O_EXCL, so a name that exists in any form, a planted link included, is never
// opened: another random name is tried.
int createLockedTemporary(std::string& temporary, const std::string& folder, const std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        temporary = detail::temporaryTemplate(folder, name);
        const int fd = ::mkostemps(temporary.data(), static_cast<int>(sizeof(detail::kTemporarySuffix) - 1),
                                   O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return -1;
        ::flock(fd, LOCK_EX);
        struct stat status;
        if (attempt >= 100 || (::fstat(fd, &status) == 0 && status.st_nlink > 0))
            return fd;
        ::close(fd);
    }
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file that writing to `path` reaches: the end of its chain of symbolic links, which may not exist yet.
std::string resolveLinks(const std::string& path)
{
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status;
        if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return target;
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
        // A dangling link: follow it one step by hand, towards the file that saving will create.
        std::vector<char> link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0)
            throw FileWriteError(path, errno);
        std::string next(link.data(), static_cast<std::size_t>(length));
        if (next.empty() || next[0] != '/')
            next = folderOf(target) + "/" + next;
        target = next;
    }
    throw FileWriteError(path, ELOOP);
}

mode_t currentUmask()
{
    // Asking umask() for the value means setting it for a moment; the process status tells it without that.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

WrittenFile writeFileAtomically(const std::string& path, LinkHandling links,
                                const std::function<void(ByteSink&)>& produce)
{
    const std::string target = links == LinkHandling::WriteThrough ? resolveLinks(path) : path;
    const std::string folder = folderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    // The file being replaced is opened, never followed, and everything taken from it (permissions, owner,
    // attributes) is taken through that descriptor, so that a link swapped in meanwhile cannot lend us its target's.
    // Opening without O_NONBLOCK would wait on a FIFO; without read permission the file is looked at by name.
    FileDescriptor replaced(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat targetStatus;
    bool replacesFile = false;
    const int statResult = replaced.get() >= 0 ? ::fstat(replaced.get(), &targetStatus)
                                               : ::lstat(target.c_str(), &targetStatus);
    if (statResult == 0) {
        if (S_ISLNK(targetStatus.st_mode)) {
            // Only ReplaceLink gets here: the link goes, its target is not looked at.
        } else if (S_ISDIR(targetStatus.st_mode)) {
            // Renaming over a folder, a FIFO or a device would put a plain file in its place.
            throw FileWriteError(path, EISDIR);
        } else if (!S_ISREG(targetStatus.st_mode)) {
            throw FileWriteError(path, FileWriteError::Cause::NotRegularFile);
        } else {
            replacesFile = true;
        }
    } else if (errno != ENOENT) {
        throw FileWriteError(path, errno);
    }
    if (replacesFile) {
        // Renaming over a file needs only the folder's permission. A file without any write permission is one the
        // user has protected, also from the superuser, whom access() lets write anything.
        if (detail::isWriteProtected(targetStatus.st_mode))
            throw FileWriteError(path, FileWriteError::Cause::WriteProtected);
        if (::access(target.c_str(), W_OK) != 0)
            throw FileWriteError(path, errno);
    }

    // The lock tells the clean-up of other saves that this file is being written and is not a leftover; the system
    // drops it with the process, however that ends. It is held, through a second descriptor, until the file has
    // been renamed: the writing descriptor is closed before, so that its close can report a failed write.
    std::string temporary;
    FileDescriptor file(createLockedTemporary(temporary, folder, name));
    if (file.get() < 0)
        throw FileWriteError(path, errno);
    FileDescriptor lock(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));

    const auto fail = [&](int error) {
        if (file.get() >= 0)
            file.close();
        ::unlink(temporary.c_str());
        return FileWriteError(path, error);
    };

    DescriptorSink sink(file.get());
    try {
        produce(sink);
    } catch (...) {
        file.close();
        ::unlink(temporary.c_str());
        throw;
    }
    sink.flush();
    if (sink.error() != 0)
        throw fail(sink.error());

    if (replacesFile) {
        // The owner is kept where the system allows it; a file of another user that we may write is still saved.
        const bool ownerKept = ::fchown(file.get(), targetStatus.st_uid, targetStatus.st_gid) == 0;
        static_cast<void>(ownerKept);
        if (::fchmod(file.get(), targetStatus.st_mode & 07777) != 0)
            throw fail(errno);
        copyExtendedAttributes(replaced.get(), target, file.get());
    } else if (::fchmod(file.get(), 0666 & ~currentUmask()) != 0) {
        throw fail(errno);
    }

    if (::fsync(file.get()) != 0)
        throw fail(errno);
    struct stat writtenStatus;
    if (::fstat(file.get(), &writtenStatus) != 0)
        throw fail(errno);
    if (file.close() != 0)
        throw fail(errno);
    // Whoever drops the last reference to the replaced file pays for freeing it, which for a large database takes
    // as long as a good part of the save. Holding it open through the rename leaves that to a close elsewhere.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        throw fail(errno);
    closeInBackground(replaced.release());

    // Makes the rename itself durable; the new contents are in place either way, so a failure here is not reported.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    lock.close();
    detail::removeStaleTemporaries(folder, name);

    WrittenFile written;
    written.device = static_cast<std::uint64_t>(writtenStatus.st_dev);
    written.inode = static_cast<std::uint64_t>(writtenStatus.st_ino);
    written.size = static_cast<std::uint64_t>(writtenStatus.st_size);
    written.modifiedNs = std::int64_t(writtenStatus.st_mtim.tv_sec) * 1'000'000'000 + writtenStatus.st_mtim.tv_nsec;
    return written;
}

WrittenFile writeFileAtomically(const std::string& path, LinkHandling links, const std::string& contents)
{
    return writeFileAtomically(path, links, [&contents](ByteSink& sink) { sink.write(contents); });
}

} // namespace vorsel
