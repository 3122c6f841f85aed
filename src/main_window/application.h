#pragma once

class QApplication;

namespace vorsel {

class TForm1;

// Sets the application's title and creates the five windows, main window first. The other windows are top-level
// windows that the main window owns and deletes. Nothing is shown yet.
TForm1* createWindows(QApplication& application);

} // namespace vorsel
