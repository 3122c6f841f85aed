#pragma once

// Random inventory databases for comparing the fast document algorithms with straightforward positional walks.

#include "document/inventory_database.h"
#include "support/document_text.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vorsel::test {

// Few distinct values so that ties are common; Cyrillic, Latin, digits, empty, a character without a Windows-1251
// form and characters XML must escape.
inline const std::vector<std::string>& randomValues()
{
    static const std::vector<std::string> values
        = {"", "1", "10", "9", "100", "А", "а", "Ё", "ё", "Б", "b", "B", "аб", "z", "№1", "中", "a&<\"", " 1"};
    return values;
}

// How far the elements of a random database may stray from what this program writes.
enum class RandomContent {
    // Elements sometimes lack one of the four attributes, carry an extra one, list their attributes in another
    // order; items sometimes have a child element.
    Odd,
    // As this program writes them: every element holds the four attributes in their usual order and nothing else,
    // and stands in the document in the order of its name.
    Plain,
};

// The text of a database with 0..maxRooms rooms of 0..maxItems items each; `content` says what they hold. Names are
// always room1..roomN and object1..objectM without gaps; odd elements sometimes stand in another document order
// than their names'.
inline std::string randomDatabaseText(unsigned seed, int maxRooms = 12, int maxItems = 6,
                                      RandomContent content = RandomContent::Odd)
{
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto below = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };

    const bool plain = content == RandomContent::Plain;
    const auto fill = [&](Element element) {
        std::vector<Attribute> order(std::begin(kAllAttributes), std::end(kAllAttributes));
        if (plain) {
            for (Attribute attribute : order)
                element.append_attribute(attributeName(attribute))
                    = randomValues()[below(int(randomValues().size()))].c_str();
            return;
        }
        if (chance(20))
            std::shuffle(order.begin(), order.end(), random);
        const std::vector<std::string>& values = randomValues();
        for (Attribute attribute : order) {
            if (!chance(10))
                element.append_attribute(attributeName(attribute)) = values[below(int(values.size()))].c_str();
        }
        if (chance(15))
            element.append_attribute("extra") = std::to_string(below(5)).c_str();
    };
    const auto shuffledPositions = [&](int count) {
        std::vector<int> positions(count);
        for (int i = 0; i < count; ++i)
            positions[i] = i + 1;
        if (!plain && chance(15))
            std::shuffle(positions.begin(), positions.end(), random);
        return positions;
    };

    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    for (int r : shuffledPositions(below(maxRooms + 1))) {
        Element room = database.appendChild(database.root(), roomName(r));
        fill(room);
        for (int i : shuffledPositions(below(maxItems + 1))) {
            Element item = database.appendChild(room, itemName(i));
            fill(item);
            if (!plain && chance(5))
                database.appendChild(item, "note").append_attribute("text") = "x";
        }
    }
    return database.serialize();
}

} // namespace vorsel::test
