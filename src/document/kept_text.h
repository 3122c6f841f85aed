#pragma once

#include "document/inventory_database.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vorsel {

// The text of the tree as this program last read or wrote its file, kept for merging another copy's changes into the
// tree. A merge is rare and the text is as large as the file, so it lives in a nameless temporary file (in the page
// cache, read back only when a merge needs it) rather than in the program's own memory; where no temporary file can
// be made, it stays in memory.
class KeptText
{
public:
    KeptText();
    ~KeptText();
    KeptText(const KeptText&) = delete;
    KeptText& operator=(const KeptText&) = delete;

    // Keeps the tree's text in place of what was kept. On a failed write nothing is kept: a merge then cannot be
    // made and the person is asked instead.
    void keep(const InventoryDatabase& database);
    void clear();
    bool empty() const { return m_size == 0; }
    // The text kept; empty when it cannot be read back.
    std::string read() const;
    void swap(KeptText& other) noexcept;

private:
    std::FILE* file();

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    bool m_noFile = false;
    std::string m_inMemory;
    std::size_t m_size = 0;
};

} // namespace vorsel
