#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace vorsel {

// The light blue of the main window, the search, move and welcome windows.
inline const QColor kWindowBackground(176, 201, 247);

// Window flags of a fixed-size window with only the system menu and the close button.
Qt::WindowFlags fixedWindowFlags();

// Names a secondary window, gives it its caption, a fixed client size and a background colour.
void setUpWindow(QWidget* window, const char* objectName, const char* caption, QSize clientSize,
                 const QColor& background = kWindowBackground);

// Names a control and puts it in its place on its window.
template<typename Control>
Control* placeControl(Control* control, const char* objectName, const QRect& geometry)
{
    control->setObjectName(QString::fromLatin1(objectName));
    control->setGeometry(geometry);
    return control;
}

// Sets a control's text in bold, `scale` times the window's type size.
void makeBold(QWidget* control, qreal scale = 1.0);

} // namespace vorsel
