#include "main_window/application.h"

#include "about/tform2.h"
#include "main_window/tform1.h"
#include "move/tform3.h"
#include "platform/event_handlers.h"
#include "platform/window_placement.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QApplication>

#include <csignal>

namespace vorsel {

TForm1* createWindows(QApplication& application)
{
    // A write past the file-size limit (ulimit -f) would end the program by this signal; ignored, the write fails
    // with "File too large" and the save reports it like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);

    // The title names the application to the desktop and heads the message boxes. It is the application's name
    // rather than its display name: the platform would append a display name to every window's caption.
    application.setApplicationName(QString::fromUtf8("Ворсель"));
    application.setDesktopFileName(QStringLiteral("vorsel"));

    auto* form1 = new TForm1;
    form1->setAttribute(Qt::WA_DeleteOnClose, false);
    form1->Form2 = new TForm2(form1);
    form1->Form3 = new TForm3(form1);
    form1->Form4 = new TForm4(form1);
    form1->Form5 = new TForm5(form1);
    return form1;
}

void showMainWindow(TForm1& form)
{
    form.show();
    centreOnScreen(&form);
    runHandler([&form] { form.FormShow(); });
}

} // namespace vorsel
