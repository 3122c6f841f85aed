#pragma once

#include "files/atomic_write.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorsel {

// A room as a stocktake remembers it. Rooms have no identity in the database beyond their attributes, and their
// positions change with every ordering, so a stocktake keeps the number and the name.
struct StocktakeRoom
{
    std::string number;
    std::string name;

    bool operator==(const StocktakeRoom& other) const { return number == other.number && name == other.name; }
    bool operator!=(const StocktakeRoom& other) const { return !(*this == other); }
};

// What is checked: the items of one or several rooms, or the items of one responsible person in every room.
struct StocktakeScope
{
    enum class Kind { Rooms, Person };
    Kind kind = Kind::Rooms;
    std::vector<StocktakeRoom> rooms; // Kind::Rooms
    std::string person; // Kind::Person: the items that answer to this person (document/responsible_person.h)
};

struct Commission
{
    std::string chair;
    std::vector<std::string> members;
};

// One code taken: scanned, typed, or ticked by hand on the list.
struct StocktakeScan
{
    // What the scan was when it was taken. The program works the states out from the database each time it reopens a
    // stocktake; this is kept for people reading the file.
    enum class Verdict { Found, OtherRoom, Surplus };

    std::string number; // the inventory number it matched (after the keyboard-layout repair), or the text as scanned
    std::string time; // local time with its offset, ISO 8601 with milliseconds
    bool byHand = false;
    Verdict verdict = Verdict::Found;
    StocktakeRoom room; // where it was found: the room being checked then
};

struct Stocktake
{
    std::string database; // the database's file name, for people reading the file
    std::string institution; // as the sheets print it; empty when none was given
    std::string date; // the date of the stocktake, yyyy-MM-dd
    std::string started; // the time it was started, as a scan's time
    StocktakeScope scope;
    Commission commission;
    std::optional<StocktakeRoom> checkedRoom; // the room being checked at the last change
    std::vector<StocktakeScan> scans; // in the order they were taken; no number twice
    std::string finished; // the time it was finished; empty while it runs

    bool isFinished() const { return !finished.empty(); }
    // The scan of `number`, or nullptr.
    const StocktakeScan* scanOf(const std::string& number) const;
};

// The largest stocktake file read; nothing a stocktake of a real school holds comes near it.
constexpr std::size_t kMaxStocktakeFileSize = 64 * 1024 * 1024;

// The file's text (see docs/stocktaking.md).
std::string stocktakeText(const Stocktake& stocktake);

class StocktakeFormatError : public std::runtime_error
{
public:
    StocktakeFormatError(int line, const std::string& what);
    int line() const { return m_line; }

private:
    int m_line;
};

// Reads a file's text back. Anything this program would not have written is refused with StocktakeFormatError.
Stocktake parseStocktake(const std::string& text);

// Writes the stocktake to `path`, replacing the file atomically; a link planted at the name is replaced, never
// followed. Throws FileWriteError.
WrittenFile writeStocktakeFile(const std::string& path, const Stocktake& stocktake);

// What stands at a stocktake file's name.
struct StocktakeFileRead
{
    enum class State {
        Missing,
        Read, // `stocktake` holds it
        Untrusted, // a link, a folder, a FIFO, a device, an unreadable or a huge file: not read at all
        Damaged, // a regular file whose text is not a stocktake; `error` says where
    };
    State state = State::Missing;
    Stocktake stocktake;
    std::string error;
};

// Reads the stocktake file at `path` without following a link at the name, and never waiting on a FIFO.
StocktakeFileRead readStocktakeFile(const std::string& path);

} // namespace vorsel
