#include "main_window/application.h"

#include "about/tform2.h"
#include "main_window/tform1.h"
#include "move/tform3.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QApplication>

namespace vorsel {

TForm1* createWindows(QApplication& application)
{
    application.setApplicationName(QStringLiteral("vorsel"));
    application.setApplicationDisplayName(QString::fromUtf8("Ворсель"));

    auto* form1 = new TForm1;
    form1->setAttribute(Qt::WA_DeleteOnClose, false);
    form1->Form2 = new TForm2(form1);
    form1->Form3 = new TForm3(form1);
    form1->Form4 = new TForm4(form1);
    form1->Form5 = new TForm5(form1);
    return form1;
}

} // namespace vorsel
