// Writes the program's icon image as a PNG, for desktops that look icons
// up by name: the same decoding the stand-in shows the icon with.
//
//   make_icon_png <image.bin> <icon.png>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "gdi32/icon_image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon_png <image.bin> <icon.png>\n");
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
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "make_icon_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
