#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vorsel {

// What the command line "vorsel [FILE]" asks for.
struct CommandLine
{
    QString database; // the database to open at start, as an absolute path; empty when none is named
    bool help = false;
    bool version = false;
    QString error; // why the command line cannot be followed; empty when it can
};

// Reads the arguments, the program's own name first.
CommandLine parseCommandLine(const QStringList& arguments);

// The text that --help prints; needs a QCoreApplication, for the program's name.
QString commandLineHelp();

// Answers --help and --version on standard output before any window system is started, so that both work without a
// display, and returns the exit code; returns nothing when the command line asks for neither.
std::optional<int> answerWithoutWindows(int argc, char** argv);

} // namespace vorsel
