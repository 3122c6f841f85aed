#pragma once

#include "document/command_withdrawn.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

namespace vorsel {

// Runs one event handler. An exception escaping it is shown in an error box with its text; the handler stops there
// and the application keeps running. A CommandWithdrawn ends the handler without a box.
void runHandler(const std::function<void()>& handler);

// Marks the time a person's command takes, from its event to its end, for as long as it lives; runHandler makes one.
// Long work counts its progress window's delay from the start of the outermost such command, so that a command made
// of several shorter pieces of work still shows its progress once it has lasted long enough.
class CommandTime
{
public:
    CommandTime();
    ~CommandTime();
    CommandTime(const CommandTime&) = delete;
    CommandTime& operator=(const CommandTime&) = delete;

    // How long the outermost command running now has lasted, in milliseconds; 0 when none runs.
    static qint64 elapsedMs();
};

// Connects a signal to a handler through runHandler. Every event of every window is connected this way.
template<typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&...) { runHandler(handler); });
}

// How the error boxes word an exception; the interface installs one that speaks its language. Without one, an
// exception's own text is shown.
using ErrorDescriber = std::function<QString(const std::exception_ptr& error)>;
void setErrorDescriber(ErrorDescriber describer);

} // namespace vorsel
