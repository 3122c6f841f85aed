#include "command_line/command_line.h"
#include "main_window/application.h"
#include "main_window/tform1.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    if (const std::optional<int> exitCode = vorsel::answerWithoutWindows(argc, argv))
        return *exitCode;
    QApplication application(argc, argv);
    // Read after QApplication has taken out the window system's own options.
    const vorsel::CommandLine line = vorsel::parseCommandLine(QApplication::arguments());
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", line.error.toLocal8Bit().constData(),
                     vorsel::commandLineHelp().toLocal8Bit().constData());
        return 2;
    }
    const std::unique_ptr<vorsel::Program> program = vorsel::createWindows(application);
    // Before the start-up, whose welcome window or error box may already be waiting when a logout comes.
    program->listenForQuitSignals();
    program->show(line.database);
    // Closed while the start-up still ran: there is no loop left to end.
    if (program->closingOnSignal() && !program->mainWindow().isVisible())
        return 0;
    return application.exec();
}
