#include "move/tform3.h"

#include "main_window/tform1.h"
#include "main_window/window_look.h"

namespace vorsel {

TForm3::TForm3(TForm1* mainWindow)
    : QWidget(nullptr, fixedWindowFlags())
    , m_mainWindow(mainWindow)
{
    setUpWindow(this, "Form3", "Перемещение элементов", QSize(320, 373));
}

} // namespace vorsel
