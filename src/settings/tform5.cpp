#include "settings/tform5.h"

#include "main_window/tform1.h"
#include "main_window/window_look.h"

namespace vorsel {

TForm5::TForm5(TForm1* mainWindow)
    : QWidget(nullptr, fixedWindowFlags())
    , m_mainWindow(mainWindow)
{
    setUpWindow(this, "Form5", "Окно приветствия", QSize(442, 423));
}

} // namespace vorsel
