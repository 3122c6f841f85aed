/*
 * Sets the look that windows and controls share. Palette and font are each copied, changed and set
 * back, which keeps their other properties.
 */
#include "platform/window_look.h"

#include <QWidget>

namespace vorsel {

Qt::WindowFlags fixedWindowFlags()
{
    return Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
}

void setUpWindow(QWidget* window, const char* objectName, const char* caption, QSize clientSize,
                 const QColor& background)
{
    window->setObjectName(QString::fromLatin1(objectName));
    window->setWindowTitle(QString::fromUtf8(caption));
    window->setFixedSize(clientSize);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, background);
    window->setPalette(palette);
    // Without this Qt would not paint the background of a widget inside another one.
    window->setAutoFillBackground(true);
}

void makeBold(QWidget* control, qreal scale)
{
    QFont font = control->font();
    font.setBold(true);
    // Works from the current size, so repeated calls compound: 10 pt at 1.15 becomes 11.5 pt.
    font.setPointSizeF(font.pointSizeF() * scale);
    control->setFont(font);
}

} // namespace vorsel
