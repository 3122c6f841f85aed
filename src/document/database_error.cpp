/*
 * Builds the exception for failed database operations: one English sentence for what(), with its
 * parts also kept separately so that callers can word their own message.
 */
#include "document/database_error.h"

#include <cstring>
#include <utility>

namespace vorsel {

namespace {

std::string englishText(DatabaseError::Operation operation, const std::string& path, const std::string& reason,
                        long line)
{
    std::string text;
    switch (operation) {
    case DatabaseError::Operation::Load:
        text = "Cannot load " + path;
        break;
    case DatabaseError::Operation::Save:
        text = "Cannot save " + path;
        break;
    case DatabaseError::Operation::WriteEmptyFile:
        text = "Cannot write the empty database " + path;
        break;
    case DatabaseError::Operation::CreateFolder:
        text = "Cannot create the folder " + path;
        break;
    case DatabaseError::Operation::ChangeTree:
        text = path.empty() ? "Cannot change the database" : "Cannot change " + path;
        break;
    }
    text += ": " + reason;
    if (line > 0)
        text += " at line " + std::to_string(line);
    return text;
}

} // namespace

// The base class is initialised first, so the sentence is built before the path and reason are
// moved into the members.
DatabaseError::DatabaseError(Operation operation, std::string path, std::string reason, long line, Cause cause,
                             std::string subject)
    : std::runtime_error(englishText(operation, path, reason, line))
    , m_operation(operation)
    , m_path(std::move(path))
    , m_reason(std::move(reason))
    , m_line(line)
    , m_cause(cause)
    , m_subject(std::move(subject))
{
}

// With no path given, the sentence speaks of the database as a whole.
DatabaseError::DatabaseError(const std::string& reason)
    : DatabaseError(Operation::ChangeTree, std::string(), reason)
{
}

// `error` is an errno value, which callers must pass before another call can overwrite it.
DatabaseError systemError(DatabaseError::Operation operation, const std::string& path, int error)
{
    return DatabaseError(operation, path, std::strerror(error));
}

} // namespace vorsel
