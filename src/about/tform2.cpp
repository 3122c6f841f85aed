#include "about/tform2.h"

#include "main_window/tform1.h"
#include "main_window/window_look.h"
#include "platform/event_handlers.h"

#include <QCloseEvent>
#include <QPushButton>

namespace vorsel {

TForm2::TForm2(TForm1* mainWindow)
    : QWidget(nullptr, fixedWindowFlags())
    , m_mainWindow(mainWindow)
{
    // Money green, unlike the other windows.
    setUpWindow(this, "Form2", "О программе", QSize(424, 415), QColor(0xC0, 0xDC, 0xC0));

    Button1 = new QPushButton(QString::fromUtf8("Ок"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(162, 370, 100, 32);
    connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm2::Button1Click()
{
    close();
}

void TForm2::FormCloseQuery()
{
    m_mainWindow->setEnabled(true);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    runHandler([this] { FormCloseQuery(); });
    event->accept();
}

} // namespace vorsel
