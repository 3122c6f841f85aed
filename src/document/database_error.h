#pragma once

#include <stdexcept>
#include <string>

namespace vorsel {

// Every failure of the XML and file layers reaches callers as this type. It keeps its parts apart, so that the
// interface can say in its own language what failed and on which file while showing the library's reason as it is;
// what() joins them in English for logs and for callers without an interface.
class DatabaseError : public std::runtime_error
{
public:
    // What was being done.
    enum class Operation {
        Load, // reading or parsing a database file
        Save, // writing the tree to a file
        WriteEmptyFile, // writing the empty database of a new file
        CreateFolder, // creating the folder of the backup copies
        ChangeTree, // changing the tree in memory
    };

    // Where the reason comes from: the XML or file library's own text, or one of the program's own refusals, whose
    // text the interface may put into its language.
    enum class Cause {
        Library,
        NotRegularFile,
        NestedTooDeep,
        WriteProtected,
        NoDatabase,
        CharacterXmlCannotHold, // subject: the character, as "U+000B"
        MisplacedElement, // subject: the element's name
        ElementHoldsText, // subject: the element's name
        TooLargeForMemory, // subject: the file's size in MiB
    };

    DatabaseError(Operation operation, std::string path, std::string reason, long line = 0,
                  Cause cause = Cause::Library, std::string subject = {});
    // A failure described by one text, with no file.
    explicit DatabaseError(const std::string& reason);

    Operation operation() const { return m_operation; }
    const std::string& path() const { return m_path; }
    // The library's or the system's text, or the English text of the program's own refusal.
    const std::string& reason() const { return m_reason; }
    // The 1-based line of the file where the parser stopped; 0 when the failure has no line.
    long line() const { return m_line; }
    Cause cause() const { return m_cause; }
    // What a refusal is about, for the interface to name in its own wording; empty for the others.
    const std::string& subject() const { return m_subject; }

private:
    Operation m_operation;
    std::string m_path;
    std::string m_reason;
    long m_line;
    Cause m_cause;
    std::string m_subject;
};

// A failure of a system call, with the system's text for `error` (an errno value) as its reason.
DatabaseError systemError(DatabaseError::Operation operation, const std::string& path, int error);

} // namespace vorsel
