#include "files/temporary_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorsel::detail {

namespace {

constexpr std::size_t kSuffixLength = sizeof(kTemporarySuffix) - 1;
// "." before the key, "." before the random part.
constexpr std::size_t kFixedLength = 2 + kTemporaryRandomLength + kSuffixLength;
constexpr std::size_t kHashLength = 16;

std::uint64_t hashOf(const std::string& text)
{
    // FNV-1a: stable across runs and builds, which the names of leftover files need.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool isRandomCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string temporaryKey(const std::string& name, std::size_t nameMax)
{
    if (nameMax < kFixedLength + 1 + kHashLength + 1)
        nameMax = kFixedLength + 1 + kHashLength + 1;
    const std::size_t room = nameMax - kFixedLength;
    if (name.size() <= room)
        return name;
    // Cut between characters, not inside one, so that the temporary name stays readable text.
    std::size_t keep = room - 1 - kHashLength;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    char hash[kHashLength + 1];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(hashOf(name)));
    return name.substr(0, keep) + "~" + hash;
}

std::size_t longestNameIn(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string temporaryTemplate(const std::string& folder, const std::string& name)
{
    return folder + "/." + temporaryKey(name, longestNameIn(folder)) + "." + std::string(kTemporaryRandomLength, 'X')
        + kTemporarySuffix;
}

bool isTemporaryName(const std::string& entry, const std::string& key)
{
    if (entry.size() != key.size() + kFixedLength || entry[0] != '.' || entry.compare(1, key.size(), key) != 0
        || entry[1 + key.size()] != '.' || entry.compare(entry.size() - kSuffixLength, kSuffixLength, kTemporarySuffix))
        return false;
    for (std::size_t i = 2 + key.size(); i < 2 + key.size() + kTemporaryRandomLength; ++i) {
        if (!isRandomCharacter(entry[i]))
            return false;
    }
    return true;
}

void removeStaleTemporaries(const std::string& folder, const std::string& name)
{
    const std::string key = temporaryKey(name, longestNameIn(folder));
    removeStaleTemporariesWhere(folder, [&key](const std::string& candidate) { return candidate == key; });
}

void removeStaleTemporariesWhere(const std::string& folder, const std::function<bool(const std::string&)>& keyMatches)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() <= kFixedLength)
            continue;
        const std::string key = name.substr(1, name.size() - kFixedLength);
        if (isTemporaryName(name, key) && keyMatches(key))
            candidates.push_back(name);
    }
    ::closedir(directory);

    for (const std::string& candidate : candidates) {
        const std::string path = folder + "/" + candidate;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        struct stat named;
        // A lock that can be had means that the save which made the file has ended without renaming it. Once the
        // lock is held, the name must still be that file's: the save may have renamed it meanwhile, and the name
        // may since stand for a new file.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.c_str(), &named) == 0 && named.st_dev == status.st_dev && named.st_ino == status.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace vorsel::detail
