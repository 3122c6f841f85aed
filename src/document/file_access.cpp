#include "document/file_access.h"

#include "document/database_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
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

std::uint64_t fieldOf(const std::string& text, const char* name)
{
    const std::size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::strtoull(text.c_str() + at + std::strlen(name), nullptr, 10);
}

std::string readProcFile(const char* path)
{
    std::string text;
    FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return text;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

// How many bytes this process could still take in one piece: what the address-space limit leaves beside what is in
// use, and what the machine has free in memory and swap.
std::uint64_t memoryLeft()
{
    std::uint64_t left = std::numeric_limits<std::uint64_t>::max();
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::string statm = readProcFile("/proc/self/statm");
        const std::uint64_t used
            = std::strtoull(statm.c_str(), nullptr, 10) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        left = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    }
    const std::string meminfo = readProcFile("/proc/meminfo");
    if (meminfo.find("MemAvailable:") != std::string::npos) {
        const std::uint64_t available = (fieldOf(meminfo, "MemAvailable:") + fieldOf(meminfo, "SwapFree:")) * 1024;
        left = std::min(left, available);
    }
    return left;
}

DatabaseError tooLargeForMemory(const std::string& path, std::uint64_t size, std::uint64_t left)
{
    const auto inMiB = [](std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); };
    return DatabaseError(Operation::Load, path,
                         "the file (" + inMiB(size) + " MiB) is larger than the memory this program can still have ("
                             + inMiB(left) + " MiB)",
                         0, DatabaseError::Cause::TooLargeForMemory, inMiB(size));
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

void refuseBeyondMemory(const std::string& path, std::uint64_t size, std::uint64_t needed)
{
    const std::uint64_t left = memoryLeft();
    if (needed > left)
        throw tooLargeForMemory(path, size, left);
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
    // it is read is read to its new end. A file that cannot fit is refused before anything is read, rather than after
    // reading all that fits.
    const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t left = memoryLeft();
    if (size >= left || size >= std::numeric_limits<std::size_t>::max() / 2)
        throw tooLargeForMemory(path, size, left);
    std::size_t capacity = static_cast<std::size_t>(size) + 1;
    const auto take = [&](std::size_t bytes) {
        try {
            return ParseBuffer(bytes);
        } catch (const std::bad_alloc&) {
            throw tooLargeForMemory(path, bytes - 1, memoryLeft());
        }
    };
    ParseBuffer buffer = take(capacity);
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            capacity *= 2;
            ParseBuffer larger = take(capacity);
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

namespace {

// Hands the serializer's pieces on to the file while hashing them, so that the version written is known without
// reading the file again.
class HashingWriter : public pugi::xml_writer
{
public:
    explicit HashingWriter(ByteSink& sink)
        : m_sink(sink)
    {
    }
    void write(const void* data, size_t size) override
    {
        m_hasher.add(data, size);
        m_sink.write(data, size);
    }
    std::uint64_t contentHash() const { return m_hasher.result(); }

private:
    ByteSink& m_sink;
    ContentHasher m_hasher;
};

} // namespace

FileVersion replaceFileAtomically(const std::string& path, Operation operation,
                                  const std::function<void(pugi::xml_writer&)>& produce, LinkHandling links)
{
    std::uint64_t contentHash = 0;
    WrittenFile written;
    try {
        written = writeFileAtomically(path, links, [&](ByteSink& sink) {
            HashingWriter writer(sink);
            produce(writer);
            contentHash = writer.contentHash();
        });
    } catch (const FileWriteError& error) {
        switch (error.cause()) {
        case FileWriteError::Cause::System:
            throw systemError(operation, path, error.error());
        case FileWriteError::Cause::NotRegularFile:
            throw DatabaseError(operation, path, error.reason(), 0, DatabaseError::Cause::NotRegularFile);
        case FileWriteError::Cause::WriteProtected:
            throw DatabaseError(operation, path, error.reason(), 0, DatabaseError::Cause::WriteProtected);
        }
        throw;
    }
    return versionOfWrittenFile(written.device, written.inode, written.size, written.modifiedNs, contentHash);
}

} // namespace vorsel::detail
