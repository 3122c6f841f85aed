#include "csv/csv_export.h"

#include "files/atomic_write.h"

#include <cstring>

namespace vorsel {

namespace {

bool needsQuotes(const char* value, std::size_t length)
{
    if (length == 0)
        return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(value[0]) || blank(value[length - 1]))
        return true;
    return std::strpbrk(value, ";\"\r\n") != nullptr;
}

void appendField(std::string& out, const char* value)
{
    const std::size_t length = std::strlen(value);
    if (!needsQuotes(value, length)) {
        out.append(value, length);
        return;
    }
    out += '"';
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

std::string csvText(const InventoryDatabase& database, CsvLanguage language)
{
    std::string out = "\xEF\xBB\xBF";
    for (const char* name : csvHeaderNames(language)) {
        out += name;
        out += ';';
    }
    endRow(out);

    for (Element room : database.existingPositionalChildren(database.root(), "room")) {
        std::string roomFields;
        appendAttributes(roomFields, room);
        const std::vector<Element> items = database.existingPositionalChildren(room, "object");
        if (items.empty()) {
            out += roomFields;
            out += ";;;;";
            endRow(out);
            continue;
        }
        for (Element item : items) {
            out += roomFields;
            appendAttributes(out, item);
            endRow(out);
        }
    }
    return out;
}

void exportCsv(const InventoryDatabase& database, const std::string& path, CsvLanguage language)
{
    const std::string text = csvText(database, language);
    writeFileAtomically(path, LinkHandling::WriteThrough, text);
}

} // namespace vorsel
