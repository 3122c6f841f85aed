#include "main_window/application.h"
#include "main_window/tform1.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    std::unique_ptr<vorsel::TForm1> mainWindow(vorsel::createWindows(application));
    vorsel::showMainWindow(*mainWindow);
    return application.exec();
}
