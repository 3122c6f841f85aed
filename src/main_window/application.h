#pragma once

class QApplication;

namespace vorsel {

class TForm1;

// Sets the application's title and creates the five windows, main window first. The other windows are top-level
// windows that the main window owns and deletes. Nothing is shown yet.
TForm1* createWindows(QApplication& application);

// Shows the main window at the centre of the screen and runs its start-up (FormShow): the saved settings are applied
// and the welcome window, when it is to be shown, comes up modal in front of the main window.
void showMainWindow(TForm1& form);

} // namespace vorsel
