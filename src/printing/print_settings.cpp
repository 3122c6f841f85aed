/*
 * Keeps the print choices in the "Print" section of an ini file, so the next dialog can start from
 * them. Scope and form are stored as fixed words, texts in quotes, and the members as a count
 * followed by numbered keys. Room positions and the document date are not stored.
 */
#include "printing/print_settings.h"

namespace vorsel {

namespace {

const QString kSection = QStringLiteral("Print");
const QString kMembers = QStringLiteral("Members");

// Numbers start at 1, so the member at index 0 of the list is stored under Member1.
QString memberKey(int number)
{
    return QStringLiteral("Member%1").arg(number);
}

// The file takes a value up to its line's end and drops quotes and blanks around it: a value is written in quotes,
// so that it reads back exactly.
void writeText(IniFile& ini, const QString& key, QString value)
{
    // The pair goes first, so a Windows line break becomes one space; replacing its two characters
    // separately would give two.
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    ini.writeString(kSection, key, QLatin1Char('"') + value + QLatin1Char('"'));
}

QString readText(const IniFile& ini, const QString& key)
{
    return ini.readString(kSection, key, QString());
}

} // namespace

SheetRequest readPrintChoices(const IniFile& ini)
{
    SheetRequest choices;
    // A missing or unknown word leaves the scope as SheetRequest sets it by default; the form
    // below works the same way.
    const QString what = readText(ini, QStringLiteral("What"));
    if (what == QLatin1String("Rooms"))
        choices.scope = SheetScope::ChosenRooms;
    else if (what == QLatin1String("Person"))
        choices.scope = SheetScope::Person;
    if (readText(ini, QStringLiteral("Form")) == QLatin1String("Stocktaking"))
        choices.form = SheetForm::Stocktaking;
    choices.person = readText(ini, QStringLiteral("Person"));
    choices.institution = readText(ini, QStringLiteral("Institution"));
    choices.chair = readText(ini, QStringLiteral("Chair"));
    bool ok = false;
    const int members = readText(ini, kMembers).toInt(&ok);
    // A count that is not a number gives no members, and one of 250 is read as 100, so a damaged
    // file cannot cause a long loop.
    for (int number = 1; ok && number <= std::min(members, 100); ++number) {
        const QString member = readText(ini, memberKey(number));
        if (!member.isEmpty())
            choices.members << member;
    }
    return choices;
}

void writePrintChoices(IniFile& ini, const SheetRequest& choices)
{
    const char* what = choices.scope == SheetScope::ChosenRooms ? "Rooms"
        : choices.scope == SheetScope::Person                   ? "Person"
                                                                : "All";
    ini.writeString(kSection, QStringLiteral("What"), QString::fromLatin1(what));
    ini.writeString(kSection, QStringLiteral("Form"),
                    choices.form == SheetForm::Stocktaking ? QStringLiteral("Stocktaking")
                                                           : QStringLiteral("Statement"));
    writeText(ini, QStringLiteral("Person"), choices.person);
    writeText(ini, QStringLiteral("Institution"), choices.institution);
    writeText(ini, QStringLiteral("Chair"), choices.chair);
    // The same limit as in reading. Keys left from a longer list do no harm, because reading stops
    // at the stored count.
    const int members = std::min<int>(choices.members.size(), 100);
    ini.writeString(kSection, kMembers, QString::number(members));
    for (int number = 1; number <= members; ++number)
        writeText(ini, memberKey(number), choices.members.at(number - 1));
}

} // namespace vorsel
