#pragma once

class QApplication;

namespace vorsel {

class TForm1;

// Sets the application's title and creates the five windows, main window first. The other windows belong to the
// main window and end with it. Nothing is shown yet.
TForm1* createWindows(QApplication& application);

} // namespace vorsel
