#include "platform/link_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace vorsel {

void openLink(const QString& url)
{
    // fromUserInput turns a bare "www.host.ru" into a web address, as the shell does, and keeps "mailto:" links.
    const QUrl link = QUrl::fromUserInput(url);
    if (link.isValid())
        QDesktopServices::openUrl(link);
}

} // namespace vorsel
