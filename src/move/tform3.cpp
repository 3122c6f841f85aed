#include "move/tform3.h"

#include "main_window/tform1.h"

namespace vorsel {

TForm3::TForm3(TForm1* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString::fromUtf8("Перемещение элементов"));
    setFixedSize(320, 373);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(176, 201, 247));
    setPalette(palette);
    setAutoFillBackground(true);
}

} // namespace vorsel
