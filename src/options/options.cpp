/*
 * Keeps one bool per option in an array indexed by the enum value, filled with the built-in
 * defaults at construction. List code gets its display choices as a ready set of four, built
 * afresh from the current values at each call.
 */
#include "options/options.h"

namespace vorsel {

Options::Options(QObject* parent)
    : QObject(parent)
{
    for (int i = 0; i < kFlagCount; ++i)
        m_values[static_cast<std::size_t>(i)] = designed(static_cast<Flag>(i));
}

bool Options::designed(Flag flag)
{
    switch (flag) {
    case Flag::AutoSave:
    case Flag::StartWindow:
    case Flag::RoomNumber:
    case Flag::RoomName:
    case Flag::RoomDescription:
    case Flag::ItemNumber:
    case Flag::ItemName:
    case Flag::ItemDescription:
        return true;
    case Flag::BackupCopies:
    case Flag::RoomPerson:
    case Flag::ItemPerson:
        return false;
    }
    return false;
}

void Options::setValue(Flag flag, bool value)
{
    bool& stored = m_values[static_cast<std::size_t>(flag)];
    // Setting the value already stored emits nothing, so two parties that set each other in answer
    // to changed() stop after one round.
    if (stored == value)
        return;
    stored = value;
    emit changed(flag, value);
}

ListLineOptions Options::roomLineOptions() const
{
    // The values go in by position: number, name, description, person.
    return {value(Flag::RoomNumber), value(Flag::RoomName), value(Flag::RoomDescription), value(Flag::RoomPerson)};
}

ListLineOptions Options::itemLineOptions() const
{
    return {value(Flag::ItemNumber), value(Flag::ItemName), value(Flag::ItemDescription), value(Flag::ItemPerson)};
}

} // namespace vorsel
