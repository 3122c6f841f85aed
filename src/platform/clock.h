#pragma once

#include <QDateTime>

namespace vorsel {

// The local date and time. Tests fix it so that time-stamped names are predictable.
class Clock
{
public:
    static QDateTime now();
    static void setFixed(const QDateTime& moment); // an invalid moment lets the real clock run again
};

} // namespace vorsel
