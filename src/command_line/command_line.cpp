/*
 * Turns the argument list into a CommandLine and answers --help and --version before any window
 * exists. Parsing needs no application object, so answerWithoutWindows parses first and creates a
 * QCoreApplication only when there is something to print.
 */
#include "command_line/command_line.h"

#include "command_line/application_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace vorsel {

namespace {

// The options are made by calls on parser, and members are initialized in the order declared, so
// parser must stay first.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser()
        : help(parser.addHelpOption())
        , version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            QStringLiteral("Keeps an inventory database: rooms and the items kept in each, in one XML file."));
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database to open at start."),
                                     QStringLiteral("[FILE]"));
    }
};

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    Parser p;
    CommandLine line;
    // Unlike process(), parse() neither prints nor exits. On failure both flags stay false, so
    // answerWithoutWindows returns nothing and the error is left for its caller.
    if (!p.parser.parse(arguments)) {
        line.error = p.parser.errorText();
        return line;
    }
    // --help-all, which QCommandLineParser adds with --help, lists Qt's own options too; here it is --help.
    line.help = p.parser.isSet(p.help) || p.parser.isSet(QStringLiteral("help-all"));
    line.version = p.parser.isSet(p.version);
    const QStringList files = p.parser.positionalArguments();
    // An empty FILE argument counts as none; a relative one is resolved against the current
    // directory.
    if (files.size() > 1)
        line.error = QStringLiteral("Only one FILE can be opened: %1").arg(files.join(QLatin1Char(' ')));
    else if (files.size() == 1 && !files.first().isEmpty())
        line.database = QFileInfo(files.first()).absoluteFilePath();
    return line;
}

QString commandLineHelp()
{
    return Parser().parser.helpText();
}

std::optional<int> answerWithoutWindows(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    if (!line.help && !line.version)
        return std::nullopt;
    // Set before the text is built, since the version line reads the name and version back. With
    // both options given, help wins.
    setApplicationIdentity();
    QCoreApplication application(argc, argv);
    const QString text = line.help ? commandLineHelp()
                                   : QCoreApplication::applicationName() + QLatin1Char(' ')
            + QCoreApplication::applicationVersion() + QLatin1Char('\n');
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

} // namespace vorsel
