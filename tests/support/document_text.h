#pragma once

// The document as the bytes this program writes, and the names of its positional elements, for tests that compare
// trees byte for byte.

#include "document/inventory_database.h"

#include <QByteArray>

#include <string>

namespace vorsel::test {

inline std::string roomName(int k)
{
    return "room" + std::to_string(k);
}

inline std::string itemName(int k)
{
    return "object" + std::to_string(k);
}

inline QByteArray text(const InventoryDatabase& database)
{
    return QByteArray::fromStdString(database.serialize());
}

// A hand-written document as this program would write it, so that an expectation need not copy its formatting.
inline QByteArray normalised(const QByteArray& xml)
{
    InventoryDatabase db;
    db.loadFromBuffer(xml.toStdString());
    return text(db);
}

} // namespace vorsel::test
