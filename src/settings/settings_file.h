#pragma once

namespace vorsel {

class TForm1;

// The start-up of the main window's FormShow: reads settings.ini beside the executable, applies the language and the
// list show-flags, and then either shows the welcome window or applies the remaining options at once. A missing or
// unreadable file, key or value gives the designed option, silently.
void applySavedSettings(TForm1& form);

// Writes every option to settings.ini beside the executable when the application exits; the file's other sections,
// keys and comments stay. A file that cannot be written is reported in an error box naming it and the reason, and
// the exit goes on: options that are not saved are better than a program that cannot be quit.
void writeSettingsFile(TForm1& form);

} // namespace vorsel
