#pragma once

#include <QColor>
#include <QSize>

class QWidget;

namespace vorsel {

// The light blue of the main window, the search, move and welcome windows.
inline const QColor kWindowBackground(176, 201, 247);

// Window flags of a fixed-size window with only the system menu and the close button.
Qt::WindowFlags fixedWindowFlags();

// Names a secondary window, gives it its caption, a fixed client size and a background colour.
void setUpWindow(QWidget* window, const char* objectName, const char* caption, QSize clientSize,
                 const QColor& background = kWindowBackground);

} // namespace vorsel
