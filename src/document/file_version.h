#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorsel {

// What a database file was when this program last read or wrote it: enough to tell later whether anyone else has
// written it since. Device, inode, size and modification time tell almost always; the content hash decides where
// they cannot (a file touched without a change, or rewritten within the file system's timestamp resolution).
struct FileVersion
{
    bool known = false; // false: nothing is remembered
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // since the epoch
    std::uint64_t contentHash = 0;
    std::int64_t takenNs = 0; // when the identity was taken, by the system clock
};

// Hashes bytes given in pieces of any size; the result depends only on the whole sequence. It only tells two reads
// apart within one run of the program, so it is free to change: four independent lanes keep the multiplier busy,
// which makes hashing a whole database a matter of a millisecond or two.
class ContentHasher
{
public:
    void add(const void* data, std::size_t size);
    std::uint64_t result() const;

private:
    static constexpr std::size_t kBlock = 32;
    void mixBlock(const unsigned char* block);

    std::uint64_t m_lanes[4]
        = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    std::uint64_t m_length = 0;
    unsigned char m_pending[kBlock] = {};
    std::size_t m_pendingSize = 0;
};

std::uint64_t contentHashOf(const void* data, std::size_t size);

// Whether both identities are known and name the same file with the same size and modification time.
bool sameStatus(const FileVersion& a, const FileVersion& b);

// The identity of the open file `fd` whose contents hash to `contentHash`.
FileVersion versionOfDescriptor(int fd, std::uint64_t contentHash);
// The identity of a file just written, from what its writer saw of it.
FileVersion versionOfWrittenFile(std::uint64_t device, std::uint64_t inode, std::uint64_t size, std::int64_t modifiedNs,
                                 std::uint64_t contentHash);

enum class DiskState {
    AsRemembered, // nobody has written the file since (or has written the same bytes)
    Changed, // another version stands at the path
    Missing, // nothing stands at the path: removed or renamed away
};

struct DiskCheck
{
    DiskState state = DiskState::AsRemembered;
    // The identity of what stands at the path now, where it was taken; otherwise the remembered one.
    FileVersion current;
};

// Compares the file at `path` (links followed) with what was remembered. A file that cannot be examined for another
// reason (a folder without permission, say) counts as remembered: the save that follows reports the reason itself.
DiskCheck checkOnDisk(const FileVersion& remembered, const std::string& path);

} // namespace vorsel
