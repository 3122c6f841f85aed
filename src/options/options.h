#pragma once

#include "document/list_line.h"

#include <QObject>

#include <array>

namespace vorsel {

// The view and behaviour options: automatic saving, backup copies, whether the welcome window comes at start, and
// which attributes each list shows. The menu items' check marks show them, the settings file reads and writes them,
// and whoever depends on one follows its change signal.
class Options : public QObject
{
    Q_OBJECT
public:
    enum class Flag {
        AutoSave,
        BackupCopies,
        StartWindow,
        RoomNumber,
        RoomName,
        RoomDescription,
        RoomPerson,
        ItemNumber,
        ItemName,
        ItemDescription,
        ItemPerson,
    };
    static constexpr int kFlagCount = 11;

    explicit Options(QObject* parent = nullptr);

    bool value(Flag flag) const { return m_values[static_cast<std::size_t>(flag)]; }
    // Sets the option; a change is signalled.
    void setValue(Flag flag, bool value);
    void toggle(Flag flag) { setValue(flag, !value(flag)); }
    // The option's value as the program comes without settings.
    static bool designed(Flag flag);

    ListLineOptions roomLineOptions() const;
    ListLineOptions itemLineOptions() const;
    static bool isRoomFlag(Flag flag) { return flag >= Flag::RoomNumber && flag <= Flag::RoomPerson; }
    static bool isItemFlag(Flag flag) { return flag >= Flag::ItemNumber && flag <= Flag::ItemPerson; }

signals:
    void changed(vorsel::Options::Flag flag, bool value);

private:
    std::array<bool, kFlagCount> m_values{};
};

} // namespace vorsel
