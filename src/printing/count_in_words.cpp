/*
 * Spells a count in Russian or English and builds a total line from the figure, its words and the
 * matching noun. Both languages split the number into groups of three digits from quintillions
 * down, skip empty groups, spell each remaining one with a helper for numbers below 1000 and put
 * the scale word after it. The collected words are joined with spaces at the end. The functions
 * outside the unnamed namespace turn negative input into zero, and the helpers rely on that for
 * their table indexes.
 */
#include "printing/count_in_words.h"

#include <QStringList>

namespace vorsel {

namespace {

enum class Gender { Masculine, Feminine };

// The form of a Russian noun after a number: 1 and 21 take the first, 2-4 and 22-24 the second, 0, 5-20 and 25-30
// the third.
int russianPluralForm(qint64 number)
{
    const qint64 lastTwo = number % 100;
    const qint64 last = number % 10;
    // The teens are tested first because their last digit misleads: 112 ends in 2 but takes the
    // third form, while 122 takes the second.
    if (lastTwo >= 11 && lastTwo <= 14)
        return 2;
    if (last == 1)
        return 0;
    if (last >= 2 && last <= 4)
        return 1;
    return 2;
}

// 1 ... 999 in Russian words; thousands are feminine ("одна тысяча", "две тысячи").
void russianHundreds(int number, Gender gender, QStringList& words)
{
    // The empty entries only keep digit and index equal. The conditions below skip them, since an
    // empty word would leave a double space when the list is joined.
    static const char* const hundreds[]
        = {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
    static const char* const tens[]
        = {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
    static const char* const teens[] = {"десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
                                        "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
    static const char* const units[]
        = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
    if (number >= 100)
        words << QString::fromUtf8(hundreds[number / 100]);
    const int rest = number % 100;
    // 10 to 19 are single words that use up both digits, so no unit may follow: 215 gives "двести
    // пятнадцать".
    if (rest >= 10 && rest < 20) {
        words << QString::fromUtf8(teens[rest - 10]);
        return;
    }
    if (rest >= 20)
        words << QString::fromUtf8(tens[rest / 10]);
    // Only 1 and 2 change with the gender; the other units share one table.
    const int unit = rest % 10;
    if (unit == 1 && gender == Gender::Feminine)
        words << QString::fromUtf8("одна");
    else if (unit == 2 && gender == Gender::Feminine)
        words << QString::fromUtf8("две");
    else if (unit > 0)
        words << QString::fromUtf8(units[unit]);
}

QString russianWords(qint64 number)
{
    // Groups of zero are skipped below, so without this the result would be empty.
    if (number == 0)
        return QString::fromUtf8("ноль");
    struct Scale
    {
        qint64 size;
        Gender gender;
        const char* forms[3];
    };
    // Largest first, because words are appended in reading order. A qint64 ends near 9.2
    // quintillion, so no larger scale is needed.
    static const Scale scales[] = {
        {1000000000000000000LL, Gender::Masculine, {"квинтиллион", "квинтиллиона", "квинтиллионов"}},
        {1000000000000000LL, Gender::Masculine, {"квадриллион", "квадриллиона", "квадриллионов"}},
        {1000000000000LL, Gender::Masculine, {"триллион", "триллиона", "триллионов"}},
        {1000000000LL, Gender::Masculine, {"миллиард", "миллиарда", "миллиардов"}},
        {1000000LL, Gender::Masculine, {"миллион", "миллиона", "миллионов"}},
        {1000LL, Gender::Feminine, {"тысяча", "тысячи", "тысяч"}},
    };
    QStringList words;
    for (const Scale& scale : scales) {
        // For 21005 the thousands group is 21005 / 1000 % 1000 = 21, giving "двадцать одна
        // тысяча"; the rest then adds "пять".
        const int group = static_cast<int>(number / scale.size % 1000);
        if (group == 0)
            continue;
        russianHundreds(group, scale.gender, words);
        words << QString::fromUtf8(scale.forms[russianPluralForm(group)]);
    }
    // The last group has no scale word and is masculine, which agrees with "предмет": 21 gives
    // "двадцать один".
    if (const int rest = static_cast<int>(number % 1000))
        russianHundreds(rest, Gender::Masculine, words);
    return words.join(QLatin1Char(' '));
}

void englishHundreds(int number, QStringList& words)
{
    static const char* const units[] = {
        "",    "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
        "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[]
        = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (number >= 100)
        words << QString::fromLatin1(units[number / 100]) << QStringLiteral("hundred");
    const int rest = number % 100;
    if (rest >= 20) {
        QString word = QString::fromLatin1(tens[rest / 10]);
        // 45 gives "forty-five", 40 just "forty".
        if (rest % 10)
            word += QLatin1Char('-') + QString::fromLatin1(units[rest % 10]);
        words << word;
    } else if (rest > 0) {
        words << QString::fromLatin1(units[rest]);
    }
}

QString englishWords(qint64 number)
{
    if (number == 0)
        return QStringLiteral("zero");
    static const std::pair<qint64, const char*> scales[] = {
        {1000000000000000000LL, "quintillion"},
        {1000000000000000LL, "quadrillion"},
        {1000000000000LL, "trillion"},
        {1000000000LL, "billion"},
        {1000000LL, "million"},
        {1000LL, "thousand"},
    };
    QStringList words;
    for (const auto& [size, name] : scales) {
        const int group = static_cast<int>(number / size % 1000);
        if (group == 0)
            continue;
        englishHundreds(group, words);
        words << QString::fromLatin1(name);
    }
    // A remainder of zero adds no words, so 2000 ends as "two thousand".
    englishHundreds(static_cast<int>(number % 1000), words);
    return words.join(QLatin1Char(' '));
}

} // namespace

QString numberInWords(qint64 number, UiLanguage language)
{
    number = std::max<qint64>(number, 0);
    return language == UiLanguage::English ? englishWords(number) : russianWords(number);
}

QString itemsWord(qint64 number, UiLanguage language)
{
    number = std::max<qint64>(number, 0);
    if (language == UiLanguage::English)
        return number == 1 ? QStringLiteral("item") : QStringLiteral("items");
    static const char* const forms[] = {"предмет", "предмета", "предметов"};
    return QString::fromUtf8(forms[russianPluralForm(number)]);
}

QString itemCountLine(qint64 count, UiLanguage language)
{
    count = std::max<qint64>(count, 0);
    const QString pattern = language == UiLanguage::English ? QStringLiteral("Total: %1 (%2) %3")
                                                            : QString::fromUtf8("Всего: %1 (%2) %3");
    // In Russian, 21 gives "Всего: 21 (двадцать один) предмет". The first arg() fills %1, then the
    // pair fills %2 and %3.
    return pattern.arg(count).arg(numberInWords(count, language), itemsWord(count, language));
}

} // namespace vorsel
