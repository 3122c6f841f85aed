#include "main_window/application.h"

#include "about/tform2.h"
#include "command_line/version.h"
#include "main_window/tform1.h"
#include "move/tform3.h"
#include "platform/event_handlers.h"
#include "platform/window_placement.h"
#include "search/tform4.h"
#include "settings/settings_file.h"
#include "settings/tform5.h"

#include <QApplication>

#include <csignal>

namespace vorsel {

void setApplicationIdentity()
{
    // A write past the file-size limit (ulimit -f) would end the program by this signal; ignored, the write fails
    // with "File too large" and the save reports it like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);

    // The title names the application to the desktop and heads the message boxes. It is the application's name
    // rather than its display name: the platform would append a display name to every window's caption.
    QApplication::setApplicationName(QString::fromUtf8("Ворсель"));
    QApplication::setApplicationVersion(QStringLiteral(VORSEL_VERSION));
    // The installed desktop entry's id, by which the desktop matches windows to their menu entry and icon.
    QApplication::setDesktopFileName(QStringLiteral("org.example.Vorsel"));
}

TForm1* createWindows(QApplication& application)
{
    static_cast<void>(application);
    setApplicationIdentity();

    auto* form1 = new TForm1;
    form1->setAttribute(Qt::WA_DeleteOnClose, false);
    form1->Form2 = new TForm2(form1);
    form1->Form3 = new TForm3(form1);
    form1->Form4 = new TForm4(form1);
    form1->Form5 = new TForm5(form1);
    return form1;
}

void showMainWindow(TForm1& form, const QString& database)
{
    form.show();
    centreOnScreen(&form);
    if (database.isEmpty()) {
        runHandler([&form] { form.FormShow(); });
        return;
    }
    runHandler([&form] { applySavedSettings(form, WelcomeWindow::NotShown); });
    runHandler([&form, database] { form.openFile(database); });
}

} // namespace vorsel
