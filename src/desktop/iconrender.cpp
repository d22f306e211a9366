// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: renders the scalable icon into the PNG sizes of the hicolor theme,
// as <folder>/<size>x<size>/apps/<name>.png, and with --pixels into bare RGBA pixels,
// as <folder>/<size>.rgba, which the program's windows take without any image decoding.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage render(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

bool writePixels(const QImage& image, const QString& file)
{
    // Byte order fixed by the format, not by the machine: R, G, B, A, not premultiplied;
    // rows of 4-byte pixels carry no padding.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    QFile out(file);
    const auto* bytes = reinterpret_cast<const char*>(pixels.constBits());
    return out.open(QIODevice::WriteOnly) && out.write(bytes, pixels.sizeInBytes()) == pixels.sizeInBytes() && out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    const bool pixels = argc > 1 && qstrcmp(argv[1], "--pixels") == 0;
    const int svg = pixels ? 2 : 1;
    // The theme's pictures carry the icon's name; bare pixels are a file per size.
    const int firstSize = pixels ? svg + 2 : svg + 3;
    if (argc <= firstSize) {
        std::fprintf(stderr, "usage: %s ICON.svg FOLDER NAME SIZE...\n       %s --pixels ICON.svg FOLDER SIZE...\n",
                     argv[0], argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[svg]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[svg]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[svg + 1]);
    for (int index = firstSize; index < argc; ++index) {
        const int size = QString::fromLocal8Bit(argv[index]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[index]);
            return 2;
        }
        const QString sizeFolder = pixels ? folder : QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = pixels ? QStringLiteral("%1/%2.rgba").arg(folder).arg(size)
                                    : QStringLiteral("%1/%2.png").arg(sizeFolder, QString::fromLocal8Bit(argv[svg + 2]));
        const QImage image = render(renderer, size);
        if (!QDir().mkpath(sizeFolder) || !(pixels ? writePixels(image, file) : image.save(file, "PNG"))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
