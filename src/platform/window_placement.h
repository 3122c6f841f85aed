#pragma once

class QWidget;

namespace vorsel {

// Places a top-level window at the centre of the screen it is on (or the primary screen).
void centreOnScreen(QWidget* window);

} // namespace vorsel
