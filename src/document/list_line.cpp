#include "document/list_line.h"

namespace vorsel {

namespace {

// The separator depends on the text built so far, not on the flags: an empty number or name adds no space.
void separate(std::string& lineText)
{
    if (!lineText.empty())
        lineText += ' ';
}

} // namespace

const std::string& buildListLine(const ListLineOptions& options, Element element, std::string& lineText)
{
    const char* values[4];
    InventoryDatabase::fourAttributes(element, values);
    const auto value = [&values](Attribute attribute) { return values[static_cast<int>(attribute)]; };
    lineText.clear();
    if (options.number)
        lineText = value(Attribute::Number);
    if (options.name) {
        separate(lineText);
        lineText += value(Attribute::Name);
    }
    if (options.description) {
        separate(lineText);
        lineText += '(';
        lineText += value(Attribute::Description);
        lineText += ')';
    }
    if (options.person) {
        // The space comes before the person is looked at, so an empty person leaves a trailing space.
        separate(lineText);
        const char* person = value(Attribute::Person);
        if (*person != '\0') {
            lineText += "- ";
            lineText += person;
        }
    }
    return lineText;
}

std::string listLine(const ListLineOptions& options, Element element)
{
    std::string lineText;
    buildListLine(options, element, lineText);
    return lineText;
}

} // namespace vorsel
