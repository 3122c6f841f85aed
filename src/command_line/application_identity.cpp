#include "command_line/application_identity.h"

#include "command_line/version.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>

namespace vorsel {

void setApplicationIdentity()
{
    // A write past the file-size limit (ulimit -f) would end the program by this signal; ignored, the write fails
    // with "File too large" and the save reports it like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);

    // The title names the application to the desktop and heads the message boxes. It is the application's name
    // rather than its display name: the platform would append a display name to every window's caption.
    QCoreApplication::setApplicationName(QString::fromUtf8("Ворсель"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORSEL_VERSION));
    // The installed desktop entry's id, by which the desktop matches windows to their menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Vorsel"));
}

} // namespace vorsel
