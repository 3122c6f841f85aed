#pragma once

#include "document/inventory_database.h"
#include "printing/sheet_request.h"
#include "printing/sheet_words.h"

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace vorsel {

// Told how far the work is (done of total steps); returning false cancels it.
using SheetProgress = std::function<bool(int done, int total)>;

// The inventory sheets a request asks for, in the order the file holds rooms and items.
//
// Each list (a room, or one person's items) has a heading (the room's number and name, description and responsible
// person; or the person), a table of its items whose column heads repeat on every page the table continues on, and
// a closing: the item count in figures and in words, and signature lines. A statement starts with its title and
// lets its lists follow one another; a stocktaking list starts each list on a page of its own under the title, adds
// a column to mark each item found, and closes with the commission's and the responsible person's signatures. Every
// page has the institution, the title and the date in its header, the file's name and "page N of M" in its footer.
//
// Nothing is cut: a value wraps within its cell however long it is, and a row or heading taller than the space left
// continues on the next page, below the continued heading and the column heads. A list's last row stays on the page
// of its closing, and its heading on the page of its first row. Characters no installed font has print as U+FFFD.
// Only reads the tree, which must not change while the sheets exist.
class InventorySheets
{
public:
    InventorySheets(const InventoryDatabase& database, SheetWords words, QString fileName, SheetRequest request);
    // The statement of the whole database, dated with the given text.
    InventorySheets(const InventoryDatabase& database, SheetWords words, SheetHeader header);
    ~InventorySheets();
    InventorySheets(const InventorySheets&) = delete;
    InventorySheets& operator=(const InventorySheets&) = delete;

    // Prints every page onto the device, whose page size and margins are set. Returns false when `progress`
    // cancelled the work (the device then holds only some pages).
    bool print(QPagedPaintDevice* device, const SheetProgress& progress = {});

    // The pages of the last print().
    int pageCount() const;

    // The document's title in the words given: the statement's or the stocktaking list's.
    static QString title(const SheetWords& words, SheetForm form);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vorsel
