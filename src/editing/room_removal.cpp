#include "editing/room_removal.h"

#include <string>
#include <vector>

namespace vorsel {

namespace {

std::string roomName(int k)
{
    return "room" + std::to_string(k);
}

std::string itemName(int i)
{
    return "object" + std::to_string(i);
}

} // namespace

void removeRoomAt(InventoryDatabase& database, int room)
{
    const int n = database.roomCount();
    if (room < n) {
        std::vector<Element> rooms;
        rooms.reserve(n - room + 1);
        for (int r = room; r <= n; ++r)
            rooms.push_back(database.room(r));

        // Every following room's values move one position down.
        for (std::size_t i = 0; i + 1 < rooms.size(); ++i)
            database.copyFourAttributes(rooms[i], rooms[i + 1]);

        // The removed room's items go; every later room is emptied by handing its items down before it is refilled.
        const int ownItems = InventoryDatabase::childCount(rooms[0]);
        for (int i = 1; i <= ownItems; ++i)
            database.removeChild(rooms[0], itemName(i));

        for (std::size_t i = 0; i + 1 < rooms.size(); ++i) {
            Element from = rooms[i + 1];
            for (Element item : database.positionalChildren(from, "object")) {
                database.moveChildToEnd(rooms[i], item);
                // An item handed down is written out as a fresh element would be.
                database.reduceToFourAttributes(item);
            }
        }
    }
    // After a shift the last room is an itemless leftover; when the last room itself was chosen it goes with its items.
    database.removeChild(database.root(), roomName(database.roomCount()));
}

void removeAllRooms(InventoryDatabase& database)
{
    const int n = database.roomCount();
    Element root = database.root();
    for (int j = 1; j <= n; ++j)
        database.removeChild(root, roomName(j));
}

} // namespace vorsel
