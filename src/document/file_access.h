#pragma once

#include "document/database_error.h"
#include "document/file_version.h"
#include "files/atomic_write.h"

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
// reading, and so is a file larger than the memory this process could still take: what the address-space limit
// (RLIMIT_AS) leaves beside what is in use, or what the machine has available in memory and swap (DatabaseError with
// the cause TooLargeForMemory, which an allocation that fails while reading gives as well). Throws DatabaseError
// (Load) naming the path and the system's reason. `identity`, when given, receives the
// identity of the file as read; its content hash is the read's also when the rest could not be taken. With `descriptor`
// given, the file stays open for reading it again and the caller closes *descriptor.
ParseBuffer readWholeFile(const std::string& path, FileVersion* identity = nullptr, int* descriptor = nullptr);

// Refuses a file of `size` bytes whose reading would take `needed` bytes of memory, more than this process could still
// take (as readWholeFile reckons it), before anything of it is read: DatabaseError (Load, TooLargeForMemory) naming
// the path and the file's size.
void refuseBeyondMemory(const std::string& path, std::uint64_t size, std::uint64_t needed);

// Replaces the file at `path` by what `produce` writes, through writeFileAtomically (see files/atomic_write.h), with
// its failures reported as DatabaseError (`operation`) naming the path and the system's reason. Returns the identity of
// the file written, its content hash included.
FileVersion replaceFileAtomically(const std::string& path, DatabaseError::Operation operation,
                                  const std::function<void(pugi::xml_writer&)>& produce,
                                  LinkHandling links = LinkHandling::WriteThrough);

} // namespace vorsel::detail
