/*
 * Answers with the moment held in one static while that is valid, and otherwise with the system's
 * current time.
 */
#include "platform/clock.h"

namespace vorsel {

namespace {

QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}

} // namespace

QDateTime Clock::now()
{
    const QDateTime& moment = fixedMoment();
    return moment.isValid() ? moment : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

} // namespace vorsel
