#pragma once

namespace vorsel {

// Ends a command without a report: the user has just been asked and has chosen that the command stop there.
struct CommandWithdrawn
{
};

} // namespace vorsel
