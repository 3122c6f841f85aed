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
// of several shorter pieces of work still shows its progress once it has worked long enough. The time a person spends
// answering within the command (see PersonWait) is not the command's work and does not count.
class CommandTime
{
public:
    CommandTime();
    ~CommandTime();
    CommandTime(const CommandTime&) = delete;
    CommandTime& operator=(const CommandTime&) = delete;

    // How long the outermost command running now has worked, in milliseconds: its time so far less the time a person
    // spent answering within it. 0 when none runs.
    static qint64 elapsedMs();
};

// Marks, for as long as it lives, a wait for a person inside a command: a message box, a file dialog or a dialog of
// the program's own waiting for an answer. Someone who takes a while to pick a file has not made the open any longer,
// so a small file opens without a progress window however long the dialog stood. Waits may nest.
class PersonWait
{
public:
    PersonWait();
    ~PersonWait();
    PersonWait(const PersonWait&) = delete;
    PersonWait& operator=(const PersonWait&) = delete;

private:
    bool m_counted;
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
