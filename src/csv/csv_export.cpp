#include "csv/csv_export.h"

#include "files/atomic_write.h"

#include <cstring>

namespace vorsel {

namespace {

// Spreadsheets run a cell beginning with one of these as a formula (tab and CR too, after they strip them), which a
// crafted value turns into a link that leaks other cells or into a command.
bool startsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// A value that a spreadsheet would run gets an apostrophe in front, which spreadsheets read as "text" and the import
// takes away. Apostrophes already standing before such a character get one more, so they come back as they were.
bool needsGuard(const char* value, std::size_t length)
{
    std::size_t i = 0;
    while (i < length && value[i] == '\'')
        ++i;
    return i < length && startsFormula(value[i]);
}

bool needsQuotes(const char* value, std::size_t length, bool guarded)
{
    if (length == 0)
        return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if ((!guarded && blank(value[0])) || blank(value[length - 1]))
        return true;
    return std::strpbrk(value, ";\"\r\n") != nullptr;
}

void appendField(std::string& out, const char* value)
{
    const std::size_t length = std::strlen(value);
    const bool guarded = needsGuard(value, length);
    if (!needsQuotes(value, length, guarded)) {
        if (guarded)
            out += '\'';
        out.append(value, length);
        return;
    }
    out += '"';
    if (guarded)
        out += '\'';
    for (const char* c = value; *c; ++c) {
        if (*c == '"')
            out += '"';
        out += *c;
    }
    out += '"';
}

void appendAttributes(std::string& out, Element element)
{
    for (Attribute attribute : kAllAttributes) {
        // A missing element (a position no child is named for) reads as empty, like an absent attribute.
        appendField(out, element ? element.attribute(attributeName(attribute)).value() : "");
        out += ';';
    }
}

void endRow(std::string& out)
{
    out.back() = '\r';
    out += '\n';
}

} // namespace

void appendCsvField(std::string& out, const std::string& value)
{
    appendField(out, value.c_str());
}

namespace {

// The rows go out in pieces of about this size: a whole export held as one text would be copied again each time it
// grew, and on a large database that costs more than making the rows.
constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

void writeCsv(const InventoryDatabase& database, CsvLanguage language, ByteSink& sink, WorkProgress* progress)
{
    std::string out = "\xEF\xBB\xBF";
    out.reserve(kPieceBytes + 4096);
    for (const char* name : csvHeaderNames(language)) {
        out += name;
        out += ';';
    }
    endRow(out);

    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    if (progress)
        progress->setTotal(rooms.size());
    std::size_t done = 0;
    for (Element room : rooms) {
        std::string roomFields;
        appendAttributes(roomFields, room);
        const std::vector<Element> items = database.existingPositionalChildren(room, "object");
        if (items.empty()) {
            out += roomFields;
            out += ";;;;";
            endRow(out);
        }
        for (Element item : items) {
            out += roomFields;
            appendAttributes(out, item);
            endRow(out);
        }
        ++done;
        if (out.size() >= kPieceBytes) {
            if (progress) {
                progress->throwIfCancelled();
                progress->setDone(done);
            }
            sink.write(out);
            out.clear();
        }
    }
    if (progress)
        progress->throwIfCancelled();
    sink.write(out);
}

} // namespace

std::string csvText(const InventoryDatabase& database, CsvLanguage language)
{
    std::string text;
    StringSink sink(text);
    writeCsv(database, language, sink, nullptr);
    return text;
}

void exportCsv(const InventoryDatabase& database, const std::string& path, CsvLanguage language,
               WorkProgress* progress)
{
    writeFileAtomically(path, LinkHandling::WriteThrough,
                        [&](ByteSink& sink) { writeCsv(database, language, sink, progress); });
}

} // namespace vorsel
