#include "document/list_line.h"

namespace vorsel {

namespace {

const char* value(Element element, Attribute attribute)
{
    return element.attribute(attributeName(attribute)).value();
}

// The separator depends on the text built so far, not on the flags: an empty number or name adds no space.
void separate(std::string& lineText)
{
    if (!lineText.empty())
        lineText += ' ';
}

} // namespace

const std::string& buildListLine(const ListLineOptions& options, Element element, std::string& lineText)
{
    lineText.clear();
    if (options.number)
        lineText = value(element, Attribute::Number);
    if (options.name) {
        separate(lineText);
        lineText += value(element, Attribute::Name);
    }
    if (options.description) {
        separate(lineText);
        lineText += '(';
        lineText += value(element, Attribute::Description);
        lineText += ')';
    }
    if (options.person) {
        // The space comes before the person is looked at, so an empty person leaves a trailing space.
        separate(lineText);
        const char* person = value(element, Attribute::Person);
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
