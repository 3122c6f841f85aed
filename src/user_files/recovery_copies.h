#pragma once

#include <QString>
#include <QStringList>

namespace vorsel::RecoveryCopies {

// Copies of changes that a program stopped by a signal could neither save nor ask about are remembered in a small
// file beside the backup folder, so that the next start can say where they are.
QString noteFile();

// Adds `copy` to the remembered copies. Throws FileWriteError when the note cannot be written.
void remember(const QString& copy);

// The remembered copies, oldest first, and forgets them. A note that is not a regular file of a sensible size is
// dropped unread.
QStringList takeRemembered();

} // namespace vorsel::RecoveryCopies
