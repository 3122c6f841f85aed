#pragma once

#include "document/inventory_database.h"
#include "printing/glyph_cache.h"
#include "printing/sheet_words.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace vorsel {

// Told how far the work is (done of total steps); returning false cancels it.
using SheetProgress = std::function<bool(int done, int total)>;

// The whole database as printed inventory sheets, in the order the file holds it: each room starts a page with its
// heading (number and name, description, responsible person), then a table of its items (№, inventory number, name,
// description, responsible person) whose column heads repeat on every page the table continues on, then the item
// count and a signature line for the room's responsible person. Every page has the file's name and the date in its
// header and "page N of M" in its footer. Long values wrap within their cells. Only reads the tree, which must not
// change while the sheets exist.
class InventorySheets
{
public:
    InventorySheets(const InventoryDatabase& database, SheetWords words, SheetHeader header);
    ~InventorySheets();
    InventorySheets(const InventorySheets&) = delete;
    InventorySheets& operator=(const InventorySheets&) = delete;

    // Prints every page onto the device, whose page size and margins are set. Returns false when `progress`
    // cancelled the work (the device then holds only some pages).
    bool print(QPagedPaintDevice* device, const SheetProgress& progress = {});

    // The pages of the last print().
    int pageCount() const { return static_cast<int>(m_pages.size()); }

private:
    struct Block
    {
        enum class Kind { Heading, ContinuedHeading, TableHead, Rows, Closing, NoRooms };
        Kind kind;
        int room;
        int first; // Rows: the first row, and one past the last
        int end;
        qreal top;
    };
    struct Page
    {
        std::vector<Block> blocks;
    };
    struct Room
    {
        Element element;
        std::vector<Element> items;
        std::vector<qreal> rowHeights;
        qreal headingHeight = 0;
        qreal continuedHeight = 0;
    };
    struct Face;
    struct Geometry;

    bool layOut(const SheetProgress& progress, int total);
    void paintPage(QPainter& painter, int index) const;
    void paintBlock(QPainter& painter, const Block& block) const;
    void paintRow(QPainter& painter, const Room& room, int row, qreal top) const;

    // The height of `text` set in `face` and wrapped to `width`, at most `maxLines` lines.
    qreal textHeight(const QString& text, Face& face, qreal width, int maxLines) const;
    // Draws the text as textHeight() measured it, with its top left corner at (x, y).
    void drawText(QPainter& painter, const QString& text, Face& face, qreal x, qreal y, qreal width,
                  int maxLines) const;

    QString headingText(const Room& room) const;
    QString cellText(const Room& room, int row, int column) const;

    const InventoryDatabase& m_database;
    SheetWords m_words;
    SheetHeader m_header;
    QPaintDevice* m_device = nullptr;
    std::unique_ptr<Geometry> m_geometry;
    std::vector<Room> m_rooms;
    std::vector<Page> m_pages;
    mutable std::vector<GlyphCache::Line> m_lines; // the lines of the text being measured or drawn
};

} // namespace vorsel
