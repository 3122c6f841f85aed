#pragma once

#include <cstdint>
#include <string>

namespace vorsel::bench {

// Writes a database of `rooms` rooms with `itemsPerRoom` items each, in the application's file format: no
// declaration, no whitespace between elements, UTF-8. Values are Cyrillic and varied; room numbers and inventory
// numbers are unique, all digits, and shuffled so that the first ordering by number has real work to do.
// The same seed gives the same file. Returns the file size in bytes; throws std::runtime_error when it cannot write.
std::uintmax_t writeDatabaseFile(const std::string& path, int rooms, int itemsPerRoom, std::uint32_t seed);

// An inventory number that no generated database contains (generated ones are all digits).
std::string freshInventoryNumber(int serial);

} // namespace vorsel::bench
