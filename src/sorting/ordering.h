#pragma once

#include "document/inventory_database.h"

#include <string>

namespace vorsel {

// The value as Windows-1251 bytes; a character without a Windows-1251 form becomes '?'.
std::string windows1251Bytes(const std::string& utf8);

// True when `a` sorts after `b`: their Windows-1251 bytes compared as unsigned numbers, a prefix before
// its extensions, equal values not greater.
bool keyGreater(const std::string& a, const std::string& b);

// Puts rooms 1..n (n = child elements of the root) in ascending order of `key`. Equal keys keep their order. Each
// room element moves whole, with every attribute and child it holds, into the place in the file of the position it
// ends at, and takes that position's name; the items inside stay as they are. Rooms and items that hold the four
// attributes in their usual order and nothing else come out exactly as if their values and item lists had been
// exchanged between the elements.
void orderRooms(InventoryDatabase& database, Attribute key);

// Puts the items of room k in ascending order of `key` in the same way, each item element whole; equal keys keep
// their order.
void orderItems(InventoryDatabase& database, int room, Attribute key);

} // namespace vorsel
