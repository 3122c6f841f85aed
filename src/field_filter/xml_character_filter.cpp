/*
 * Strips the characters XML 1.0 cannot hold from Qt strings, either during input through a
 * validator on a line edit or in one call on a whole string. Both ways share one pass over the
 * UTF-16 units.
 */
#include "field_filter/xml_character_filter.h"

#include <QLineEdit>

namespace vorsel {

namespace {

bool controlXmlCannotHold(char16_t unit)
{
    return unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r';
}

// Filters `text`, and moves `position`, when given, back by the characters dropped before it.
QString filtered(const QString& text, int* position)
{
    QString kept;
    kept.reserve(text.size());
    int cursor = position ? *position : 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        // A complete surrogate pair is kept whole; `++i` steps over its low half, which the test
        // below would otherwise drop as unpaired.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            kept.append(text.at(i));
            kept.append(text.at(++i));
            continue;
        }
        const bool dropped = controlXmlCannotHold(unit) || unit == 0xFFFE || unit == 0xFFFF || QChar::isSurrogate(unit);
        if (!dropped)
            kept.append(text.at(i));
        else if (position && i < *position)
            --cursor;
    }
    if (position)
        *position = cursor;
    return kept;
}

} // namespace

XmlCharacterFilter::XmlCharacterFilter(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State XmlCharacterFilter::validate(QString& input, int& position) const
{
    input = filtered(input, &position);
    return Acceptable;
}

QString withoutCharactersXmlCannotHold(const QString& text)
{
    return filtered(text, nullptr);
}

void filterXmlCharacters(QLineEdit* edit)
{
    // setValidator takes no ownership, so the filter gets `edit` as its parent and is deleted with
    // it.
    edit->setValidator(new XmlCharacterFilter(edit));
}

} // namespace vorsel
