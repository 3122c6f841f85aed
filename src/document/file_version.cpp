#include "document/file_version.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace vorsel {

namespace {

// Two writes this close together may leave the same modification time on a coarse file system (FAT keeps two
// seconds, network file systems often one), so a file modified within this span of the remembered moment is
// compared by content.
constexpr std::int64_t kTimestampDoubt = 2'000'000'000;

// The local file systems below keep nanoseconds, and the kernel stamps a write with its coarse clock, the time as of
// the last timer tick (or finer, never earlier): a write that follows the remembered moment carries a time less than
// one tick before it. Two ticks leave room for a clock that is being slewed. The tick is the coarse clock's
// resolution (4 ms at Debian's 250 Hz); an unknown one counts as 10 ms, the longest Linux offers (100 Hz).
std::int64_t fineTimestampDoubt()
{
    static const std::int64_t doubt = [] {
        std::int64_t tick = 10'000'000;
        timespec resolution{};
        if (::clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0)
            tick = std::int64_t(resolution.tv_sec) * 1'000'000'000 + resolution.tv_nsec;
        return std::clamp<std::int64_t>(2 * tick, 2'000'000, 20'000'000);
    }();
    return doubt;
}

// Magic numbers of statfs' f_type, as in <linux/magic.h>.
constexpr unsigned long kExt2To4 = 0xEF53;
constexpr unsigned long kXfs = 0x58465342;
constexpr unsigned long kBtrfs = 0x9123683E;
constexpr unsigned long kTmpfs = 0x01021994;
constexpr unsigned long kF2fs = 0xF2F52010;
// An overlay's upper layer, where its files are written, has to be a file system with extended attributes and
// file types in its folders, which in practice is one of the above.
constexpr unsigned long kOverlayfs = 0x794C7630;

std::int64_t timestampDoubt(int fd, std::int64_t modifiedNs)
{
    // A time without a fraction of a second comes from a file system that keeps whole seconds only: ext2 and ext3
    // made with small inodes do, once the file has left the kernel's cache.
    if (modifiedNs % 1'000'000'000 == 0)
        return kTimestampDoubt;
    struct statfs system;
    if (::fstatfs(fd, &system) != 0)
        return kTimestampDoubt;
    switch (static_cast<unsigned long>(system.f_type) & 0xFFFFFFFFul) {
    case kExt2To4:
    case kXfs:
    case kBtrfs:
    case kTmpfs:
    case kF2fs:
    case kOverlayfs:
        return fineTimestampDoubt();
    default:
        return kTimestampDoubt;
    }
}

std::int64_t nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

FileVersion identityOf(const struct stat& status, std::uint64_t contentHash)
{
    FileVersion identity;
    identity.known = true;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    identity.contentHash = contentHash;
    identity.takenNs = nowNs();
    return identity;
}

bool hashFile(int fd, std::uint64_t& hash)
{
    ContentHasher hasher;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (count == 0)
            break;
        hasher.add(buffer.data(), static_cast<std::size_t>(count));
    }
    hash = hasher.result();
    return true;
}

} // namespace

namespace {

std::uint64_t mixed(std::uint64_t lane, std::uint64_t word)
{
    lane ^= word;
    lane *= 0xFF51AFD7ED558CCDull;
    return lane ^ (lane >> 29);
}

} // namespace

void ContentHasher::mixBlock(const unsigned char* block)
{
    for (int lane = 0; lane < 4; ++lane) {
        std::uint64_t word;
        std::memcpy(&word, block + 8 * lane, 8);
        m_lanes[lane] = mixed(m_lanes[lane], word);
    }
}

void ContentHasher::add(const void* data, std::size_t size)
{
    // An empty piece may come without any memory behind it.
    if (size == 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_length += size;
    if (m_pendingSize > 0) {
        const std::size_t taken = std::min(size, kBlock - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, bytes, taken);
        m_pendingSize += taken;
        bytes += taken;
        size -= taken;
        if (m_pendingSize < kBlock)
            return;
        mixBlock(m_pending);
        m_pendingSize = 0;
    }
    for (; size >= kBlock; bytes += kBlock, size -= kBlock)
        mixBlock(bytes);
    std::memcpy(m_pending, bytes, size);
    m_pendingSize = size;
}

std::uint64_t ContentHasher::result() const
{
    ContentHasher last = *this;
    std::memset(last.m_pending + m_pendingSize, 0, kBlock - m_pendingSize);
    last.mixBlock(last.m_pending);
    std::uint64_t h = mixed(m_length, 0);
    for (std::uint64_t lane : last.m_lanes)
        h = mixed(h, lane);
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

std::uint64_t contentHashOf(const void* data, std::size_t size)
{
    ContentHasher hasher;
    hasher.add(data, size);
    return hasher.result();
}

FileVersion versionOfDescriptor(int fd, std::uint64_t contentHash)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return {};
    return identityOf(status, contentHash);
}

FileVersion versionOfWrittenFile(std::uint64_t device, std::uint64_t inode, std::uint64_t size, std::int64_t modifiedNs,
                                 std::uint64_t contentHash)
{
    FileVersion identity;
    identity.known = true;
    identity.device = device;
    identity.inode = inode;
    identity.size = size;
    identity.modifiedNs = modifiedNs;
    identity.contentHash = contentHash;
    identity.takenNs = nowNs();
    return identity;
}

bool sameStatus(const FileVersion& a, const FileVersion& b)
{
    return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size
        && a.modifiedNs == b.modifiedNs;
}

DiskCheck checkOnDisk(const FileVersion& remembered, const std::string& path)
{
    DiskCheck check;
    check.current = remembered;
    if (!remembered.known)
        return check;

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            check.state = DiskState::Missing;
        return check;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return check;
    }
    const FileVersion found = identityOf(status, 0);
    if (found.size != remembered.size) {
        ::close(fd);
        check.state = DiskState::Changed;
        check.current = found;
        return check;
    }
    if (sameStatus(found, remembered) && found.modifiedNs + timestampDoubt(fd, found.modifiedNs) < remembered.takenNs) {
        ::close(fd);
        return check;
    }
    std::uint64_t hash = 0;
    const bool hashed = hashFile(fd, hash);
    ::close(fd);
    if (!hashed)
        return check;
    // The same bytes under a new status (touched, or written again unchanged) count as remembered, and the new
    // status is what the next check compares with.
    check.current = found;
    check.current.contentHash = hash;
    if (hash != remembered.contentHash)
        check.state = DiskState::Changed;
    return check;
}

} // namespace vorsel
