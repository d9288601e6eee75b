/*
 * Adds up to two translators to the application, each owned by it and installed only when its
 * catalogue loads.
 */
#include "i18n/Translators.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallTranslators(QCoreApplication& app)
{
    const QLocale locale;
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Qt searches the translator installed last first, so the program's own texts win.
    auto* own = new QTranslator(&app);
    if (own->load(locale, QStringLiteral("keymarsh"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(own);
}
