#pragma once

#include <QString>

class QApplication;

namespace vorsel {

class TForm1;

// Names the application to the desktop: its title, version and desktop entry. Needs no application object.
void setApplicationIdentity();

// Sets the application's title and creates the five windows, main window first. The other windows are top-level
// windows that the main window owns and deletes. Nothing is shown yet.
TForm1* createWindows(QApplication& application);

// Shows the main window at the centre of the screen and runs its start-up (FormShow): the saved settings are applied
// and the welcome window, when it is to be shown, comes up modal in front of the main window.
// With `database` named on the command line, the welcome window is not shown: the saved options are applied at once
// and the database is opened through the open command's steps; a failure is reported in the usual error box.
void showMainWindow(TForm1& form, const QString& database = QString());

} // namespace vorsel
