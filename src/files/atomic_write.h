#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace vorsel {

// A file that could not be written: which one, and why. Every writer of the program (databases, backup copies,
// settings, exports, side files) reports through this type, so that a message can name the file it was about.
class FileWriteError : public std::runtime_error
{
public:
    enum class Cause {
        System, // error() holds the errno value
        NotRegularFile, // the name stands for a folder, a FIFO, a device...
        WriteProtected, // a file without any write permission, which the program leaves alone even as root
    };

    FileWriteError(std::string path, int error);
    FileWriteError(std::string path, Cause cause);

    const std::string& path() const { return m_path; }
    Cause cause() const { return m_cause; }
    int error() const { return m_error; }
    // The system's text for a system error; English words for the others.
    std::string reason() const;

private:
    std::string m_path;
    Cause m_cause;
    int m_error;
};

// What a symbolic link at the name to be written means.
enum class LinkHandling {
    // A name the user chose (a database, an export from a save dialog): the link is the user's way of naming the
    // file, so its target is replaced and the link stays.
    WriteThrough,
    // A name the program makes up by itself beside a file (a lock, a backup copy, a side file): a link there was
    // planted, so the link itself is replaced by the new file and whatever it points at is never touched.
    ReplaceLink,
};

// Where a writer puts its bytes.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual void write(const void* data, std::size_t size) = 0;
    void write(const std::string& text) { write(text.data(), text.size()); }
};

// Bytes appended to a text in memory.
class StringSink : public ByteSink
{
public:
    explicit StringSink(std::string& text)
        : m_text(text)
    {
    }
    void write(const void* data, std::size_t size) override { m_text.append(static_cast<const char*>(data), size); }
    using ByteSink::write;

private:
    std::string& m_text;
};

// The file as it stands once written.
struct WrittenFile
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
};

// Replaces the file at `path` by what `produce` writes, so that the old contents stay on disk until the new ones are
// complete and flushed: the bytes go to a temporary file created afresh in the same folder (never one that exists,
// never through a link; see temporary_files.h), which is renamed over the target at the end. A target that exists and
// is not a regular file, or has no write permission at all, is refused before anything is written; with ReplaceLink a
// link at the name is no obstacle, since it is replaced. The new file keeps the permissions, owner and extended
// attributes (a POSIX ACL among them) of the file it replaces. On any failure, the temporary file is removed and
// FileWriteError names `path`; an exception thrown by `produce` goes on as it is. After a successful replacement,
// temporary files of the same target that killed writers left behind are removed.
WrittenFile writeFileAtomically(const std::string& path, LinkHandling links,
                                const std::function<void(ByteSink&)>& produce);

// The same for a text at hand.
WrittenFile writeFileAtomically(const std::string& path, LinkHandling links, const std::string& contents);

} // namespace vorsel
