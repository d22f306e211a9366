// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopidentity.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

namespace quimbel {

QString applicationId()
{
    return QStringLiteral(QUIMBEL_APP_ID);
}

QIcon applicationIcon()
{
    // Bare RGBA pixels, one file per size: no image decoding and no image plugin at start.
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("*.rgba")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        const int size = QFileInfo(file).baseName().toInt();
        if (size <= 0 || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pixels = file.readAll();
        if (pixels.size() != 4LL * size * size)
            continue;
        // Rows of 4-byte pixels need no padding; the copy lets the file's bytes go.
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(image.copy()));
    }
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
