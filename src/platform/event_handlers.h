#pragma once

#include <QObject>

#include <functional>

namespace vorsel {

// Ends a handler without a report: the user has just been asked and has chosen that the command stop there.
struct CommandWithdrawn
{
};

// Runs one event handler. An exception escaping it is shown in an error box with its text; the handler stops there
// and the application keeps running.
void runHandler(const std::function<void()>& handler);

// Connects a signal to a handler through runHandler. Every event of every window is connected this way.
template<typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&...) { runHandler(handler); });
}

} // namespace vorsel
