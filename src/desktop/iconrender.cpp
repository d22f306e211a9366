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
    // Byte order fixed by the format, not by the machine: R, G, B, A, not premultiplied.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (int row = 0; row < pixels.height(); ++row) {
        const auto* line = reinterpret_cast<const char*>(pixels.constScanLine(row));
        if (out.write(line, 4LL * pixels.width()) != 4LL * pixels.width())
            return false;
    }
    return out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    const bool pixels = argc > 1 && qstrcmp(argv[1], "--pixels") == 0;
    const int first = pixels ? 2 : 1;
    if (argc < first + (pixels ? 3 : 4)) {
        std::fprintf(stderr, "usage: %s ICON.svg FOLDER NAME SIZE...\n       %s --pixels ICON.svg FOLDER SIZE...\n",
                     argv[0], argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[first]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[first]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[first + 1]);
    const QString name = pixels ? QString() : QString::fromLocal8Bit(argv[first + 2]);
    for (int index = first + (pixels ? 2 : 3); index < argc; ++index) {
        const int size = QString::fromLocal8Bit(argv[index]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[index]);
            return 2;
        }
        const QImage image = render(renderer, size);
        const QString targetFolder = pixels ? folder : QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = pixels ? QStringLiteral("%1/%2.rgba").arg(folder).arg(size)
                                    : QStringLiteral("%1/%2.png").arg(targetFolder, name);
        const bool written = QDir().mkpath(targetFolder) && (pixels ? writePixels(image, file) : image.save(file, "PNG"));
        if (!written) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
