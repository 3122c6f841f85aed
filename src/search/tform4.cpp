#include "search/tform4.h"

#include "main_window/tform1.h"

namespace vorsel {

TForm4::TForm4(TForm1* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QString::fromUtf8("Поиск"));
    setFixedSize(314, 498);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(176, 201, 247));
    setPalette(palette);
    setAutoFillBackground(true);
}

} // namespace vorsel
