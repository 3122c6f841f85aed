// Feeds arbitrary bytes to the loader. Whatever loads must save, load again and give the same tree, before and after
// the room and item ordering that every open and every room click runs. A refusal is a fine answer to any input. The
// same bytes, cut into values, are then set as attributes of a room and an item: each is either refused, leaving the
// tree as it was, or stored exactly and read back the same by the strict loader after a save. A crash, a leak or a
// difference stops the run.

#include "document/inventory_database.h"
#include "sorting/ordering.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using vorsel::Attribute;
using vorsel::DatabaseError;
using vorsel::InventoryDatabase;

namespace {

// A folder of its own for the saved files, in memory where the system has such a folder.
const std::string& savedFile()
{
    static const std::string file = [] {
        std::string folder
            = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
        folder += "/vorsel-fuzz-XXXXXX";
        if (!mkdtemp(folder.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return folder + "/db.xml";
    }();
    return file;
}

void fail(const char* what, const std::string& expected, const std::string& actual)
{
    std::fprintf(stderr, "%s\n--- expected (%zu bytes):\n%s\n--- actual (%zu bytes):\n%s\n", what, expected.size(),
                 expected.c_str(), actual.size(), actual.c_str());
    std::abort();
}

// Saves the tree, loads the file into a new tree and checks that both serialize alike.
void checkRoundTrip(InventoryDatabase& database, const char* stage)
{
    const std::string expected = database.serialize();
    database.save(savedFile());
    InventoryDatabase reloaded;
    try {
        reloaded.load(savedFile());
    } catch (const DatabaseError& error) {
        fail(stage, expected, std::string("reload failed: ") + error.what());
    }
    const std::string actual = reloaded.serialize();
    if (actual != expected)
        fail(stage, expected, actual);
}

// The input cut into four values at its 0xFE bytes (a byte UTF-8 never uses), each set on `element` in turn.
void setValues(InventoryDatabase& database, const std::string& input, vorsel::Element element)
{
    std::size_t start = 0;
    for (Attribute attribute : vorsel::kAllAttributes) {
        const std::size_t end = std::min(input.find('\xFE', start), input.size());
        const std::string value = input.substr(std::min(start, input.size()), end - std::min(start, input.size()));
        start = end + 1;
        const std::string before = InventoryDatabase::attribute(element, attribute);
        try {
            database.setAttribute(element, attribute, value);
        } catch (const DatabaseError&) {
            if (InventoryDatabase::attribute(element, attribute) != before)
                fail("a refused value changed the tree", before, InventoryDatabase::attribute(element, attribute));
            continue;
        }
        if (InventoryDatabase::attribute(element, attribute) != value)
            fail("a stored value reads back otherwise", value, InventoryDatabase::attribute(element, attribute));
    }
}

void checkValues(const std::string& input)
{
    InventoryDatabase database;
    database.loadFromBuffer("<baza><room1 number=\"1\"><object1 number=\"2\"/></room1></baza>");
    setValues(database, input, database.room(1));
    setValues(database, input, database.item(1, 1));
    checkRoundTrip(database, "after setting values");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkValues(input);

    InventoryDatabase database;
    try {
        database.loadFromBuffer(input, "input");
    } catch (const DatabaseError&) {
        return 0;
    }
    checkRoundTrip(database, "after loading");

    vorsel::orderRooms(database, Attribute::Number);
    if (database.roomCount() > 0)
        vorsel::orderItems(database, 1, Attribute::Name);
    checkRoundTrip(database, "after ordering");
    return 0;
}
