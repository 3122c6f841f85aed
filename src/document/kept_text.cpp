/*
 * Serializes a database into a temporary file, or into a string where none could be made, and
 * reads it back whole. keep() starts from clear(), and m_size stays zero until every byte is
 * written, so a failed write counts as empty.
 */
#include "document/kept_text.h"

#include <utility>

#include <unistd.h>

namespace vorsel {

namespace {

class FileSink : public ByteSink
{
public:
    explicit FileSink(std::FILE* file)
        : m_file(file)
    {
    }
    void write(const void* data, std::size_t size) override
    {
        // After one short write the rest is skipped but still counted, so size() holds only while
        // ok() does.
        if (m_ok && std::fwrite(data, 1, size, m_file) != size)
            m_ok = false;
        m_size += size;
    }
    bool ok() const { return m_ok; }
    std::size_t size() const { return m_size; }

private:
    std::FILE* m_file;
    bool m_ok = true;
    std::size_t m_size = 0;
};

} // namespace

KeptText::KeptText()
    : m_file(nullptr, &std::fclose)
{
}

KeptText::~KeptText() = default;

std::FILE* KeptText::file()
{
    if (!m_file && !m_noFile) {
        // Made, opened and unlinked at once: nobody else can open it, and it goes with the program.
        m_file.reset(std::tmpfile());
        // A failure is remembered and not retried; a file dropped by clear() leaves this false, so
        // the next keep() makes another.
        m_noFile = !m_file;
    }
    return m_file.get();
}

void KeptText::keep(const InventoryDatabase& database)
{
    clear();
    if (std::FILE* to = file()) {
        FileSink sink(to);
        database.serialize(sink);
        // Flushing brings out a write error still hidden in the buffer, such as a full disk.
        if (sink.ok() && std::fflush(to) == 0)
            m_size = sink.size();
        return;
    }
    StringSink sink(m_inMemory);
    database.serialize(sink);
    m_size = m_inMemory.size();
}

void KeptText::clear()
{
    m_size = 0;
    m_inMemory.clear();
    m_inMemory.shrink_to_fit();
    if (m_file) {
        // Truncating does not move the position: without the rewind, the next text would start
        // after a gap of zeros.
        std::rewind(m_file.get());
        // The old text's blocks go back at once, not only once it is written over.
        if (::ftruncate(::fileno(m_file.get()), 0) != 0)
            m_file.reset();
    }
}

void KeptText::swap(KeptText& other) noexcept
{
    m_file.swap(other.m_file);
    std::swap(m_noFile, other.m_noFile);
    m_inMemory.swap(other.m_inMemory);
    std::swap(m_size, other.m_size);
}

std::string KeptText::read() const
{
    if (!m_file)
        return m_inMemory;
    std::string text(m_size, '\0');
    std::FILE* from = m_file.get();
    if (std::fflush(from) != 0 || std::fseek(from, 0, SEEK_SET) != 0
        || std::fread(text.data(), 1, text.size(), from) != text.size())
        return {};
    return text;
}

} // namespace vorsel
