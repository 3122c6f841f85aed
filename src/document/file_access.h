#pragma once

#include "document/database_error.h"
#include "document/file_version.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace vorsel::detail {

// A block of memory from pugixml's allocator, so that a document can take it over and parse it in place.
class ParseBuffer
{
public:
    ParseBuffer() = default;
    explicit ParseBuffer(std::size_t size);
    ParseBuffer(const char* data, std::size_t size);
    ~ParseBuffer();
    ParseBuffer(ParseBuffer&& other) noexcept;
    ParseBuffer& operator=(ParseBuffer&& other) noexcept;
    ParseBuffer(const ParseBuffer&) = delete;
    ParseBuffer& operator=(const ParseBuffer&) = delete;

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    void shrink(std::size_t size) { m_size = size; }
    // Hands the memory over; the receiver frees it with pugixml's deallocation function.
    char* release();

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// The whole of a regular file. Anything else (a folder, a FIFO, a device) is refused at once, without waiting or
// reading. Throws DatabaseError (Load) naming the path and the system's reason. `identity`, when given, receives the
// identity of the file as read; its content hash is the read's also when the rest could not be taken. With `descriptor`
// given, the file stays open for reading it again and the caller closes *descriptor.
ParseBuffer readWholeFile(const std::string& path, FileVersion* identity = nullptr, int* descriptor = nullptr);

// Replaces the file at `path` by what `produce` writes, so that the old contents stay on disk until the new ones are
// complete and flushed: the text goes to a temporary file in the same folder (see temporary_files.h), which then is
// renamed over the target. A symbolic link is written through, keeping the link. The target keeps its permissions.
// A target that exists and is not a regular file, or has no write permission at all, is refused before anything is
// written. On any failure the temporary file is removed and DatabaseError (`operation`) names the path and the
// system's reason. After a successful replacement, temporary files of the same target that earlier saves left
// behind (a killed process leaves its own) are removed. The temporary file carries the target's extended attributes
// (its POSIX ACL among them) where the file system keeps them. Returns the identity of the file written.
FileVersion replaceFileAtomically(const std::string& path, DatabaseError::Operation operation,
                                  const std::function<void(pugi::xml_writer&)>& produce);

} // namespace vorsel::detail
