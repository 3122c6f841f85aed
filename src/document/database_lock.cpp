/*
 * Marks a database as open through a small key=value text file beside it, and judges from such a
 * file whether the process that wrote it still runs. DatabaseLock::take turns the database's name
 * into the lock's path, reads and judges what stands there, and writes its own text only over
 * nothing, a stale lock or one of this process; release removes that file again. The keys below
 * are shared by lockText and parseLockText, so that what one writes the other reads back.
 */
#include "document/database_lock.h"

#include "files/side_files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/time.h>
#include <unistd.h>

namespace vorsel {

namespace {

const std::string kHostKey = "host=";
const std::string kProcessKey = "pid=";
const std::string kUserKey = "user=";
const std::string kSinceKey = "since=";
const std::string kStartedKey = "started=";

// A lock is a few short lines; anything larger is not one of ours.
constexpr std::size_t kLargestLock = 4096;

std::string userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return entry->pw_name;
    return std::to_string(::geteuid());
}

bool processRuns(long long processId)
{
    // For kill, zero and negative ids mean groups of processes. The cast back refuses ids that
    // pid_t cannot hold: in 32 bits 4294967297 would turn into 1, a process that runs.
    if (processId <= 0 || processId != static_cast<pid_t>(processId))
        return false;
    // A process of another user may not be signalled, yet it runs.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

// A file that cannot be opened gives empty text, which startOf takes as "the system does not say".
std::string readProcFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// When the process started, in clock ticks since the boot named by the boot id; empty when the system does not say.
std::string startOf(long long processId)
{
    // Read once, as the boot id stays the same while this process lives. Its line end has to go,
    // because the result becomes part of one line of the lock.
    static const std::string bootId = trimmed(readProcFile("/proc/sys/kernel/random/boot_id"));
    const std::string stat = readProcFile("/proc/" + std::to_string(processId) + "/stat");
    // The command name in parentheses may hold blanks and parentheses itself; the fields after its last ')' start
    // with the third, the state, and the start time is the 22nd.
    const std::size_t close = stat.rfind(')');
    if (bootId.empty() || close == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Twenty reads: the first, with i = 3, takes the state, and the last, with i = 22, leaves the
    // start time in `field`.
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field))
            return {};
    }
    return bootId + "/" + field;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a database name stands for: its links followed, made absolute.
std::string canonicalDatabasePath(const std::string& databasePath)
{
    // realpath allocates the result, hence the free. It fails for a file that does not exist yet;
    // the name is then only made absolute, with its links left as they are.
    if (char* real = ::realpath(databasePath.c_str(), nullptr)) {
        std::string resolved(real);
        std::free(real);
        return resolved;
    }
    if (!databasePath.empty() && databasePath[0] == '/')
        return databasePath;
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder))
        return std::string(folder) + "/" + databasePath;
    return databasePath;
}

std::string nowIso()
{
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(now.tv_usec / 1000));
    return text;
}

} // namespace

std::string lockFilePath(const std::string& databasePath)
{
    const std::string database = canonicalDatabasePath(databasePath);
    // If the working folder could not be had, the name may hold no slash; npos + 1 then wraps to 0
    // and the whole name is used.
    const std::size_t slash = database.rfind('/');
    return folderOf(database) + "/." + database.substr(slash + 1) + ".vorsel-lock";
}

std::string saveLockFilePath(const std::string& databasePath)
{
    const std::string database = canonicalDatabasePath(databasePath);
    const std::size_t slash = database.rfind('/');
    return folderOf(database) + "/." + database.substr(slash + 1) + ".vorsel-save";
}

std::string thisHost()
{
    // The last byte is kept out of gethostname's reach and stays zero, since a name that is cut
    // short may come without a terminator.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

LockOwner currentLockOwner()
{
    LockOwner owner;
    owner.host = thisHost();
    owner.processId = ::getpid();
    owner.user = userName();
    owner.since = nowIso();
    owner.started = startOf(owner.processId);
    return owner;
}

// Lines with unknown keys are skipped, and of a repeated key the last one counts. Only the host
// and a valid process id are required; the other fields may stay empty.
std::optional<LockOwner> parseLockText(const std::string& text)
{
    LockOwner owner;
    bool hasProcess = false;
    std::istringstream lines(text);
    std::string line;
    const auto starts = [&line](const std::string& key) { return line.compare(0, key.size(), key) == 0; };
    while (std::getline(lines, line)) {
        if (starts(kHostKey)) {
            owner.host = line.substr(kHostKey.size());
        } else if (starts(kProcessKey)) {
            const std::string digits = line.substr(kProcessKey.size());
            char* end = nullptr;
            // strtoll sets errno on overflow but never clears it, so an older error would spoil a
            // good number. "12x" is refused by the end pointer, a number beyond long long by
            // errno.
            errno = 0;
            owner.processId = std::strtoll(digits.c_str(), &end, 10);
            hasProcess = !digits.empty() && end && *end == '\0' && errno == 0;
        } else if (starts(kUserKey)) {
            owner.user = line.substr(kUserKey.size());
        } else if (starts(kSinceKey)) {
            owner.since = line.substr(kSinceKey.size());
        } else if (starts(kStartedKey)) {
            owner.started = line.substr(kStartedKey.size());
        }
    }
    if (owner.host.empty() || !hasProcess)
        return std::nullopt;
    return owner;
}

std::string lockText(const LockOwner& owner)
{
    std::string text;
    text += kHostKey + owner.host + '\n';
    text += kProcessKey + std::to_string(owner.processId) + '\n';
    text += kUserKey + owner.user + '\n';
    text += kSinceKey + owner.since + '\n';
    if (!owner.started.empty())
        text += kStartedKey + owner.started + '\n';
    return text;
}

// The host comes first, because a process id says nothing about another computer. An unknown start
// time on either side counts as a match, which leaves the decision to the id alone.
LockVerdict judgeLock(const LockOwner& owner)
{
    if (owner.host != thisHost())
        return LockVerdict::Held;
    const std::string started = owner.started.empty() ? std::string() : startOf(owner.processId);
    // The process id alone may since have been given to another process; the start time tells them apart.
    const bool sameProcess = owner.started.empty() || started.empty() || started == owner.started;
    // A lock with this very id but another start time was left by an earlier process. If it says
    // "B/100" and this process started at "B/900", it is stale.
    if (owner.processId == ::getpid())
        return sameProcess ? LockVerdict::Own : LockVerdict::Stale;
    return processRuns(owner.processId) && sameProcess ? LockVerdict::Held : LockVerdict::Stale;
}

LockState inspectLock(const std::string& lockPath)
{
    LockState state;
    const SideFileRead read = readSideFile(lockPath, kLargestLock);
    switch (read.state) {
    case SideFileRead::State::Missing:
        state.verdict = LockVerdict::Free;
        break;
    case SideFileRead::State::Untrusted:
        state.verdict = LockVerdict::Untrusted;
        break;
    case SideFileRead::State::Read:
        state.owner = parseLockText(read.contents);
        // Text without a usable owner is not taken for a stale lock, so take() will not replace
        // it.
        state.verdict = state.owner ? judgeLock(*state.owner) : LockVerdict::Untrusted;
        break;
    }
    return state;
}

// A process that ends without getting here leaves its lock behind, which judgeLock later finds
// stale.
DatabaseLock::~DatabaseLock()
{
    release();
}

void DatabaseLock::take(const std::string& databasePath)
{
    const std::string lockPath = lockFilePath(databasePath);
    if (!m_path.empty() && m_path != lockPath)
        release();
    // A lock still in place is kept as it is, with its first `since`. One that has vanished or
    // been replaced is judged afresh below.
    if (!m_path.empty() && sideFileIsSame(m_path, m_written))
        return;
    // An empty path means that no lock is held, so each early return below leaves release()
    // nothing to remove.
    m_path.clear();
    const LockVerdict verdict = inspectLock(lockPath).verdict;
    if (verdict == LockVerdict::Held || verdict == LockVerdict::Untrusted)
        return;
    try {
        m_written = writeFileAtomically(lockPath, LinkHandling::ReplaceLink, lockText(currentLockOwner()));
    } catch (const FileWriteError&) {
        return;
    }
    // Set only after the write has succeeded, so that a path always goes with the m_written of the
    // same file.
    m_path = lockPath;
}

void DatabaseLock::release()
{
    if (m_path.empty())
        return;
    // Another copy may have replaced a lock it took for stale; that one is not ours to remove.
    removeSideFileIfSame(m_path, m_written);
    m_path.clear();
}

} // namespace vorsel
