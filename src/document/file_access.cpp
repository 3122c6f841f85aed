#include "document/file_access.h"

#include "document/database_error.h"
#include "document/temporary_files.h"
#include "document/write_permission.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorsel::detail {

namespace {

using Operation = DatabaseError::Operation;

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

char* allocate(std::size_t size)
{
    void* memory = pugi::get_memory_allocation_function()(size == 0 ? 1 : size);
    if (!memory)
        throw std::bad_alloc();
    // A whole file is read into fresh memory, and on some systems (virtual machines above all) taking fresh memory
    // page by page costs more than reading and parsing it. Where the system offers huge pages on request, the
    // buffer asks for them; a refusal changes nothing.
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    return static_cast<char*>(memory);
}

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

// Gathers the serializer's small pieces into large writes and remembers the first failure; later pieces are dropped.
class DescriptorWriter : public pugi::xml_writer
{
public:
    explicit DescriptorWriter(int fd)
        : m_fd(fd)
    {
        m_buffer.reserve(kCapacity);
    }

    void write(const void* data, size_t size) override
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

    std::uint64_t contentHash() const { return m_hasher.result(); }

    void flush()
    {
        if (!m_buffer.empty())
            writeAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

    int error() const { return m_error; }

private:
    static constexpr std::size_t kCapacity = 256 * 1024;

    void writeAll(const char* data, std::size_t size)
    {
        m_hasher.add(data, size);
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

    static constexpr std::size_t kWritebackStretch = 2 * 1024 * 1024;

    int m_fd;
    int m_error = 0;
    std::size_t m_written = 0;
    std::size_t m_handedToDisk = 0;
    std::vector<char> m_buffer;
    ContentHasher m_hasher;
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

// Copies the extended attributes of `from`, the POSIX ACL among them, to the open file `to`. Best effort: a file
// system without them, or an attribute this process may not set (a security label, say), is no error.
void copyExtendedAttributes(const std::string& from, int to)
{
    ssize_t length = ::listxattr(from.c_str(), nullptr, 0);
    if (length <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(length));
    length = ::listxattr(from.c_str(), names.data(), names.size());
    if (length <= 0)
        return;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + length; name += std::strlen(name) + 1) {
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(static_cast<std::size_t>(size) + 1);
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0)
            continue;
        static_cast<void>(::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0));
    }
}

// Creates the temporary file and takes its lock. A clean-up of another save may take the lock of a file it finds
// in the moment between its creation and the lock and remove it; a file found removed once the lock is held is
// made anew.
int createLockedTemporary(std::string& temporary, const std::string& folder, const std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        temporary = temporaryTemplate(folder, name);
        const int fd = ::mkostemps(temporary.data(), static_cast<int>(sizeof(kTemporarySuffix) - 1), O_CLOEXEC);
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
std::string resolveLinks(const std::string& path, Operation operation)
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
            throw systemError(operation, path, errno);
        std::string next(link.data(), static_cast<std::size_t>(length));
        if (next.empty() || next[0] != '/')
            next = folderOf(target) + "/" + next;
        target = next;
    }
    throw systemError(operation, path, ELOOP);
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

ParseBuffer::ParseBuffer(std::size_t size)
    : m_data(allocate(size))
    , m_size(size)
{
}

ParseBuffer::ParseBuffer(const char* data, std::size_t size)
    : ParseBuffer(size)
{
    if (size > 0)
        std::memcpy(m_data, data, size);
}

ParseBuffer::~ParseBuffer()
{
    if (m_data)
        pugi::get_memory_deallocation_function()(m_data);
}

ParseBuffer::ParseBuffer(ParseBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

ParseBuffer& ParseBuffer::operator=(ParseBuffer&& other) noexcept
{
    if (this != &other) {
        if (m_data)
            pugi::get_memory_deallocation_function()(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

char* ParseBuffer::release()
{
    m_size = 0;
    return std::exchange(m_data, nullptr);
}

ParseBuffer readWholeFile(const std::string& path, FileVersion* identity, int* descriptor)
{
    // Without O_NONBLOCK opening a FIFO would wait for a writer; the type is checked before anything is read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        throw systemError(Operation::Load, path, errno);

    struct stat status;
    if (::fstat(file.get(), &status) != 0)
        throw systemError(Operation::Load, path, errno);
    if (S_ISDIR(status.st_mode))
        throw systemError(Operation::Load, path, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw DatabaseError(Operation::Load, path, "not a regular file", 0, DatabaseError::Cause::NotRegularFile);

    // One byte more than the size lets the read that meets the end of the file find room; a file that grows while
    // it is read is read to its new end.
    std::size_t capacity = static_cast<std::size_t>(status.st_size) + 1;
    ParseBuffer buffer(capacity);
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            capacity *= 2;
            ParseBuffer larger(capacity);
            std::memcpy(larger.data(), buffer.data(), filled);
            buffer = std::move(larger);
        }
        const ssize_t count = ::read(file.get(), buffer.data() + filled, capacity - filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw systemError(Operation::Load, path, errno);
        }
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    buffer.shrink(filled);
    if (identity) {
        const std::uint64_t hash = contentHashOf(buffer.data(), filled);
        *identity = versionOfDescriptor(file.get(), hash);
        // Kept also when the identity is unknown: it is what the read gave.
        identity->contentHash = hash;
    }
    if (descriptor)
        *descriptor = file.release();
    return buffer;
}

FileVersion replaceFileAtomically(const std::string& path, Operation operation,
                                  const std::function<void(pugi::xml_writer&)>& produce)
{
    const std::string target = resolveLinks(path, operation);
    const std::string folder = folderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat targetStatus;
    bool replacesFile = false;
    if (::stat(target.c_str(), &targetStatus) == 0) {
        // Renaming over a folder, a FIFO or a device would put a plain file in its place.
        if (S_ISDIR(targetStatus.st_mode))
            throw systemError(operation, path, EISDIR);
        if (!S_ISREG(targetStatus.st_mode))
            throw DatabaseError(operation, path, "not a regular file", 0, DatabaseError::Cause::NotRegularFile);
        replacesFile = true;
    } else if (errno != ENOENT) {
        throw systemError(operation, path, errno);
    }
    if (replacesFile) {
        // Renaming over a file needs only the folder's permission. A file without any write permission is one the
        // user has protected, also from the superuser, whom access() lets write anything.
        if (isWriteProtected(targetStatus.st_mode))
            throw DatabaseError(operation, path, std::strerror(EACCES), 0, DatabaseError::Cause::WriteProtected);
        if (::access(target.c_str(), W_OK) != 0)
            throw systemError(operation, path, errno);
    }

    // The lock tells the clean-up of other saves that this file is being written and is not a leftover; the system
    // drops it with the process, however that ends. It is held, through a second descriptor, until the file has
    // been renamed: the writing descriptor is closed before, so that its close can report a failed write.
    std::string temporary;
    FileDescriptor file(createLockedTemporary(temporary, folder, name));
    if (file.get() < 0)
        throw systemError(operation, path, errno);
    FileDescriptor lock(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));

    const auto fail = [&](int error) {
        if (file.get() >= 0)
            file.close();
        ::unlink(temporary.c_str());
        return systemError(operation, path, error);
    };

    DescriptorWriter writer(file.get());
    try {
        produce(writer);
    } catch (...) {
        file.close();
        ::unlink(temporary.c_str());
        throw;
    }
    writer.flush();
    if (writer.error() != 0)
        throw fail(writer.error());

    if (replacesFile) {
        // The owner is kept where the system allows it; a file of another user that we may write is still saved.
        const bool ownerKept = ::fchown(file.get(), targetStatus.st_uid, targetStatus.st_gid) == 0;
        static_cast<void>(ownerKept);
        if (::fchmod(file.get(), targetStatus.st_mode & 07777) != 0)
            throw fail(errno);
        copyExtendedAttributes(target, file.get());
    } else if (::fchmod(file.get(), 0666 & ~currentUmask()) != 0) {
        throw fail(errno);
    }

    if (::fsync(file.get()) != 0)
        throw fail(errno);
    const FileVersion written = versionOfDescriptor(file.get(), writer.contentHash());
    if (file.close() != 0)
        throw fail(errno);
    // Whoever drops the last reference to the replaced file pays for freeing it, which for a large database takes
    // as long as a good part of the save. Holding it open through the rename leaves that to a close elsewhere.
    FileDescriptor replaced(replacesFile ? ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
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
    removeStaleTemporaries(folder, name);
    return written;
}

} // namespace vorsel::detail
