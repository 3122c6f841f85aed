#include "settings/settings_file.h"

namespace vorsel {

void writeSettingsFile(TForm1&)
{
    // Options are not persisted yet: every start begins with the designed options.
}

} // namespace vorsel
