#include "main_window/tform1.h"

#include "language/texts.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "settings/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace vorsel {

void TForm1::fillRecentFiles()
{
    // Read afresh each time, so that what another copy of the program opened is there too; a file gone from its
    // place stays listed, greyed, with a word, since its disk or share may only be away for a while.
    N46->clear();
    const QStringList files = readRecentFiles();
    if (files.isEmpty()) {
        QAction* none = N46->addAction(text(&MessageTexts::recentFilesEmpty));
        none->setObjectName(QStringLiteral("RecentFilesEmpty"));
        none->setEnabled(false);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        const bool there = QFileInfo(path).isFile();
        QString caption = escapeMnemonics(QDir::toNativeSeparators(path));
        if (!there)
            caption = text(&MessageTexts::recentFileMissing).arg(caption);
        QAction* entry = N46->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        entry->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        entry->setEnabled(there);
        connectHandler(entry, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
}

void TForm1::openRecentFile(const QString& path)
{
    openFile(path);
}

} // namespace vorsel
