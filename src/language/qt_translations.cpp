/*
 * Loads Qt's Russian catalogue on first need, keeps it as a child of the application object, and
 * installs or removes it when the wanted state differs from the remembered one.
 */
#include "language/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace vorsel {

namespace {

QPointer<QTranslator> g_russian;
bool g_installed = false;

QTranslator* russianTranslator()
{
    if (!g_russian && QCoreApplication::instance()) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            g_russian = translator;
            // The earlier translator died with its application object, so the flag starts over;
            // left true, it would match a request for Russian and nothing would be installed.
            g_installed = false;
        } else {
            delete translator;
        }
    }
    return g_russian;
}

} // namespace

void useQtTranslations(UiLanguage language)
{
    QTranslator* russian = russianTranslator();
    if (!russian)
        return;
    const bool wanted = language == UiLanguage::Russian;
    if (wanted == g_installed)
        return;
    if (wanted)
        QCoreApplication::installTranslator(russian);
    else
        QCoreApplication::removeTranslator(russian);
    g_installed = wanted;
}

} // namespace vorsel
