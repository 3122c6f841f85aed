#include "stocktaking/keyboard_layout.h"

#include <QHash>

namespace vorsel {

namespace {

// The characters of the keys that differ, QWERTY first, without and with Shift; the Cyrillic ones in the same order.
const char16_t kQwerty[] = u"`qwertyuiop[]asdfghjkl;'zxcvbnm,./~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?@#$^&|";
const char16_t kJcuken[] = u"ёйцукенгшщзхъфывапролджэячсмитьбю.ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,\"№;:?/";

struct Tables
{
    QHash<char16_t, char16_t> toCyrillic;
    QHash<char16_t, char16_t> toLatin;

    Tables()
    {
        static_assert(sizeof kQwerty == sizeof kJcuken, "every key has a character in both layouts");
        for (std::size_t i = 0; i + 1 < sizeof kQwerty / sizeof kQwerty[0]; ++i) {
            toCyrillic.insert(kQwerty[i], kJcuken[i]);
            toLatin.insert(kJcuken[i], kQwerty[i]);
        }
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isCyrillicLetter(QChar c)
{
    return c.isLetter() && c.script() == QChar::Script_Cyrillic;
}

// Each character through the table of the layout it was typed in; with `lettersOnly`, only letters, each through
// the table of its own script.
QString mapped(const QString& text, const QHash<char16_t, char16_t>* table, bool lettersOnly)
{
    const Tables& t = tables();
    QString result = text;
    for (QChar& c : result) {
        const QHash<char16_t, char16_t>* use = table;
        if (lettersOnly)
            use = isLatinLetter(c) ? &t.toCyrillic : isCyrillicLetter(c) ? &t.toLatin : nullptr;
        if (!use)
            continue;
        const auto found = use->constFind(c.unicode());
        if (found != use->constEnd())
            c = QChar(found.value());
    }
    return result;
}

} // namespace

QString otherKeyboardLayout(const QString& text)
{
    bool latin = false;
    bool cyrillic = false;
    for (const QChar c : text) {
        latin = latin || isLatinLetter(c);
        cyrillic = cyrillic || isCyrillicLetter(c);
    }
    const Tables& t = tables();
    if (latin && cyrillic)
        return mapped(text, nullptr, true);
    if (latin)
        return mapped(text, &t.toCyrillic, false);
    if (cyrillic)
        return mapped(text, &t.toLatin, false);
    return QString();
}

} // namespace vorsel
