#include "csv/csv_import.h"

#include "csv/csv_columns.h"
#include "document/file_access.h"
#include "document/xml_characters.h"

#include <array>
#include <string_view>
#include <unordered_map>

namespace vorsel {

namespace {

using Reason = CsvSkippedRow::Reason;

// A value the document would refuse: skipping its row keeps the import from stopping halfway.
bool holdsForbiddenCharacter(const std::string& value)
{
    return firstCharacterXmlCannotHold(value) != std::string_view::npos;
}

struct RoomSlot
{
    Element element;
    int itemCount = -1; // counted when the first item goes in
};

// The keys below view texts that stay put while an import runs: attribute values of the tree that it does not
// change, and the fields of the table.
class Importer
{
public:
    Importer(InventoryDatabase& database, const std::vector<int>& columnOf, std::size_t rows)
        : m_database(database)
        , m_columnOf(columnOf)
    {
        const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
        m_roomCount = InventoryDatabase::childCount(database.root());
        m_rooms.reserve(rooms.size() + rows);
        for (Element room : rooms) {
            if (!room)
                continue;
            m_rooms.emplace(room.attribute("number").value(), RoomSlot{room});
            for (Element item : database.existingPositionalChildren(room, "object")) {
                if (item)
                    m_numbers.emplace(item.attribute("number").value(), true);
            }
        }
        m_numbers.reserve(m_numbers.size() + rows);
    }

    void add(const CsvRecord& record, std::size_t headerSize, CsvImportReport& report)
    {
        static const std::string empty;
        std::array<const std::string*, kCsvColumnCount> values;
        for (int column = 0; column < kCsvColumnCount; ++column) {
            const int index = m_columnOf[column];
            values[column]
                = index >= 0 && index < static_cast<int>(record.fields.size()) ? &record.fields[index] : &empty;
        }
        const std::string& number = *values[static_cast<int>(CsvColumn::Number)];
        const auto skip = [&](Reason reason) { report.skipped.push_back({record.line, number, reason}); };

        if (record.fields.size() != headerSize)
            return skip(Reason::WrongFieldCount);
        for (const std::string* value : values) {
            if (holdsForbiddenCharacter(*value))
                return skip(Reason::ForbiddenCharacter);
        }
        const bool roomOnly = values[4]->empty() && values[5]->empty() && values[6]->empty() && values[7]->empty();
        if (roomOnly) {
            roomFor(values, report);
            return;
        }
        if (number.empty())
            return skip(Reason::NoNumber);
        if (values[static_cast<int>(CsvColumn::Name)]->empty())
            return skip(Reason::NoName);
        const auto [known, isNew] = m_numbers.emplace(number, false);
        if (!isNew)
            return skip(known->second ? Reason::NumberInDatabase : Reason::NumberRepeated);

        RoomSlot& room = roomFor(values, report);
        if (room.itemCount < 0)
            room.itemCount = InventoryDatabase::childCount(room.element);
        const Element item = m_database.appendChild(room.element, "object" + std::to_string(++room.itemCount));
        for (int a = 0; a < 4; ++a)
            m_database.setAttribute(item, kAllAttributes[a], *values[4 + a]);
        ++report.itemsAdded;
    }

private:
    RoomSlot& roomFor(const std::array<const std::string*, kCsvColumnCount>& values, CsvImportReport& report)
    {
        const auto found = m_rooms.find(*values[0]);
        if (found != m_rooms.end())
            return found->second;
        const Element room = m_database.appendRoom(++m_roomCount);
        for (int a = 0; a < 4; ++a)
            m_database.setAttribute(room, kAllAttributes[a], *values[a]);
        ++report.roomsAdded;
        return m_rooms.emplace(*values[0], RoomSlot{room, 0}).first->second;
    }

    InventoryDatabase& m_database;
    const std::vector<int>& m_columnOf;
    int m_roomCount = 0;
    std::unordered_map<std::string_view, RoomSlot> m_rooms;
    // Every inventory number in use: true for those the database had, false for those this import added.
    std::unordered_map<std::string_view, bool> m_numbers;
};

} // namespace

CsvImportReport importCsv(InventoryDatabase& database, const CsvTable& table)
{
    const CsvRecord& header = table.records.front();
    std::vector<int> columnOf(kCsvColumnCount, -1);
    for (std::size_t index = 0; index < header.fields.size(); ++index) {
        const int column = csvColumnNamed(header.fields[index]);
        if (column >= 0 && columnOf[column] < 0)
            columnOf[column] = static_cast<int>(index);
    }
    if (columnOf[static_cast<int>(CsvColumn::RoomNumber)] < 0)
        throw CsvError(CsvError::Reason::UnknownHeader, header.line);

    CsvImportReport report;
    Importer importer(database, columnOf, table.records.size());
    for (std::size_t r = 1; r < table.records.size(); ++r)
        importer.add(table.records[r], header.fields.size(), report);
    return report;
}

CsvImportReport importCsvFile(InventoryDatabase& database, const std::string& path)
{
    detail::ParseBuffer buffer = detail::readWholeFile(path);
    const CsvTable table = parseCsv(std::string(buffer.data(), buffer.size()));
    return importCsv(database, table);
}

} // namespace vorsel
