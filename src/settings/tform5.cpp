#include "settings/tform5.h"

#include "main_window/tform1.h"

namespace vorsel {

TForm5::TForm5(TForm1* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QString::fromUtf8("Окно приветствия"));
    setFixedSize(442, 423);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(176, 201, 247));
    setPalette(palette);
    setAutoFillBackground(true);
}

} // namespace vorsel
