#include "search/tform4.h"

#include "main_window/tform1.h"
#include "main_window/window_look.h"

namespace vorsel {

TForm4::TForm4(TForm1* mainWindow)
    : QWidget(nullptr, fixedWindowFlags())
    , m_mainWindow(mainWindow)
{
    setUpWindow(this, "Form4", "Поиск", QSize(314, 498));
}

} // namespace vorsel
