#include "desktopidentity.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace quimbel {

QString applicationId()
{
    return QStringLiteral("de.quimbel.Quimbel8");
}

QIcon applicationIcon()
{
    // PNGs rather than the SVG, so that no image-format plugin is needed at run time.
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

void setDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(applicationId());
    QGuiApplication::setWindowIcon(applicationIcon());
}

QTranslator* installGermanQtTexts(QCoreApplication& application)
{
    return installGermanQtTexts(application, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QTranslator* installGermanQtTexts(QCoreApplication& application, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_de"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace quimbel
