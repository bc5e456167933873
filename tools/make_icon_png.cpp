// Writes the program's icon image as PNGs for desktops that look icons up
// by name, at each size asked for, in an icon theme's layout:
// <folder>/<size>x<size>/apps/tockmar.png. The image is decoded as the
// stand-in shows it and scaled pixel for pixel (each target pixel takes
// the source pixel under its centre), which keeps the pixel art crisp.
//
//   make_icon_png <image.bin> <theme folder> <size>...
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "gdi32/icon_image.h"

namespace {

QImage ScalePixelForPixel(const QImage& source, int size) {
    const QImage from = source.convertToFormat(QImage::Format_ARGB32);
    QImage to(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const int sourceY = (2 * y + 1) * from.height() / (2 * size);
        for (int x = 0; x < size; ++x) {
            const int sourceX = (2 * x + 1) * from.width() / (2 * size);
            to.setPixel(x, y, from.pixel(sourceX, sourceY));
        }
    }
    return to;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon_png <image.bin> <theme folder> <size>...\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.is_open() || bytes.empty()) {
        std::fprintf(stderr, "make_icon_png: cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage image = standin::DecodeIconImage(bytes.data(), bytes.size());
    if (image.isNull()) {
        std::fprintf(stderr, "make_icon_png: %s is no icon image\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "make_icon_png: %s is no icon size\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QString path = folder + QStringLiteral("/tockmar.png");
        if (!QDir().mkpath(folder) || !ScalePixelForPixel(image, size).save(path, "PNG")) {
            std::fprintf(stderr, "make_icon_png: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
