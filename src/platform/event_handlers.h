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
