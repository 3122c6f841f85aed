// Feeds arbitrary bytes to the loader. Whatever loads must save, load again and give the same tree, before and after
// the room and item ordering that every open and every room click runs. A crash, a leak or a difference stops the
// run.

#include "document/inventory_database.h"
#include "sorting/ordering.h"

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
void checkRoundTrip(const InventoryDatabase& database, const char* stage)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InventoryDatabase database;
    try {
        database.loadFromBuffer(std::string(reinterpret_cast<const char*>(data), size), "input");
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
