#pragma once

#include <QString>

namespace vorsel {

// Hands a link ("mailto:..." or a web address, with or without its scheme) to the system's default handler.
// A link the system cannot open is silently ignored.
void openLink(const QString& url);

} // namespace vorsel
