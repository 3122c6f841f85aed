#include "editing/room_removal.h"

#include <string>
#include <vector>

namespace vorsel {

void removeRoomAt(InventoryDatabase& database, int room)
{
    const Element root = database.root();
    const std::vector<Element> rooms = database.positionalChildren(root, "room");
    if (room < 1 || room > static_cast<int>(rooms.size()))
        return;
    const Element removed = rooms[static_cast<std::size_t>(room - 1)];
    // The removed room first goes to the last place, so that every other room keeps its own element.
    std::vector<Element> order;
    order.reserve(rooms.size());
    for (Element each : rooms) {
        if (each != removed)
            order.push_back(each);
    }
    order.push_back(removed);
    database.placeAtPositions(root, "room", order);
    database.removeElement(removed);
}

void removeAllRooms(InventoryDatabase& database)
{
    const int n = database.roomCount();
    Element root = database.root();
    for (int j = 1; j <= n; ++j)
        database.removeChild(root, "room" + std::to_string(j));
}

} // namespace vorsel
