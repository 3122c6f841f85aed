#pragma once

namespace vorsel {

class TForm1;

// Writes the options to settings.ini beside the executable when the application exits.
void writeSettingsFile(TForm1& form);

} // namespace vorsel
