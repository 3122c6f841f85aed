#pragma once

#include "document/inventory_database.h"

#include <string>

namespace vorsel {

// The value as Windows-1251 bytes; a character without a Windows-1251 form becomes '?'.
std::string windows1251Bytes(const std::string& utf8);

// True when `a` sorts after `b`: their Windows-1251 bytes compared as unsigned numbers, a prefix before
// its extensions, equal values not greater.
bool keyGreater(const std::string& a, const std::string& b);

// Puts rooms 1..n (n = child nodes of the root) in ascending order of `key`. Equal keys keep their order; a room
// takes its attributes and its whole item list along; items keep their names object1... in their former order.
// Runs in O(n log n) plus the items that change room; never leaves a temporary element behind.
void orderRooms(InventoryDatabase& database, Attribute key);

// Puts the items of room k in ascending order of `key`; equal keys keep their order.
void orderItems(InventoryDatabase& database, int room, Attribute key);

} // namespace vorsel
