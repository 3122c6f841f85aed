#pragma once

namespace vorsel {

// Names the application to the desktop: its title, version and desktop entry. Needs no application object.
void setApplicationIdentity();

} // namespace vorsel
