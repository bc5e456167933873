// Draws the program's icon from a text picture of 32 rows of 32 letters,
// one letter a pixel ('.' transparent), and writes it three ways: the
// icon image resource (a DIB with its mask), the icon group resource that
// names it as image 1, and an .ico file holding the same image.
//
//   make_icon <picture.txt> <image.bin> <group.bin> <icon.ico> [preview.ppm]
//
// The preview shows the picture on a light checkerboard, 8 times enlarged.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tool_io.h"

namespace {

constexpr int Size = 32;
constexpr int Transparent = -1;

struct PaletteColour {
    char Letter;
    unsigned char Red, Green, Blue;
};

// The VGA palette in its usual order; the index is the colour's number.
constexpr std::array<PaletteColour, 16> Palette{{
    {'K', 0x00, 0x00, 0x00},  // black
    {'R', 0x80, 0x00, 0x00},  // dark red
    {'N', 0x00, 0x80, 0x00},  // dark green
    {'O', 0x80, 0x80, 0x00},  // olive
    {'B', 0x00, 0x00, 0x80},  // dark blue
    {'P', 0x80, 0x00, 0x80},  // purple
    {'T', 0x00, 0x80, 0x80},  // teal
    {'S', 0xC0, 0xC0, 0xC0},  // silver
    {'G', 0x80, 0x80, 0x80},  // grey
    {'r', 0xFF, 0x00, 0x00},  // red
    {'g', 0x00, 0xFF, 0x00},  // green
    {'y', 0xFF, 0xFF, 0x00},  // yellow
    {'b', 0x00, 0x00, 0xFF},  // blue
    {'m', 0xFF, 0x00, 0xFF},  // magenta
    {'c', 0x00, 0xFF, 0xFF},  // cyan
    {'W', 0xFF, 0xFF, 0xFF},  // white
}};

using Picture = std::array<std::array<int, Size>, Size>;  // [row from top][column]

int ColourOf(char letter) {
    if (letter == '.') return Transparent;
    for (std::size_t i = 0; i < Palette.size(); ++i)
        if (Palette[i].Letter == letter) return static_cast<int>(i);
    return -2;
}

bool ReadPicture(const std::string& path, Picture& picture) {
    const auto lines = tools::ReadLines(path, "make_icon");
    if (!lines) return false;
    int row = 0;
    for (const std::string& line : *lines) {
        if (line.empty() || line[0] == '#') continue;
        if (row == Size || line.size() != Size) {
            std::fprintf(stderr, "%s: want %d rows of %d letters\n", path.c_str(), Size, Size);
            return false;
        }
        for (int column = 0; column < Size; ++column) {
            const int colour = ColourOf(line[column]);
            if (colour == -2) {
                std::fprintf(stderr, "%s: unknown letter '%c'\n", path.c_str(), line[column]);
                return false;
            }
            picture[row][column] = colour;
        }
        ++row;
    }
    if (row != Size) {
        std::fprintf(stderr, "%s: want %d rows, found %d\n", path.c_str(), Size, row);
        return false;
    }
    return true;
}

constexpr std::uint32_t ColourBytes = Size * Size / 2;  // 4 bits a pixel
constexpr std::uint32_t MaskBytes = Size * Size / 8;    // rows of 32 bits need no padding

tools::Bytes IconImage(const Picture& picture) {
    tools::Bytes out;
    // BITMAPINFOHEADER; the height counts the colour image and the mask.
    tools::PutDword(out, 40);
    tools::PutDword(out, Size);
    tools::PutDword(out, 2 * Size);
    tools::PutWord(out, 1);   // planes
    tools::PutWord(out, 4);   // bits a pixel
    tools::PutDword(out, 0);  // no compression
    tools::PutDword(out, ColourBytes + MaskBytes);
    tools::PutDword(out, 0);
    tools::PutDword(out, 0);
    tools::PutDword(out, 0);
    tools::PutDword(out, 0);
    for (const PaletteColour& colour : Palette) {
        tools::PutByte(out, colour.Blue);
        tools::PutByte(out, colour.Green);
        tools::PutByte(out, colour.Red);
        tools::PutByte(out, 0);
    }
    // Transparent pixels keep colour 0 so that the XOR image leaves the
    // background as it is.
    auto index = [](int colour) { return colour == Transparent ? 0u : static_cast<unsigned>(colour); };
    for (int row = Size - 1; row >= 0; --row)
        for (int column = 0; column < Size; column += 2)
            tools::PutByte(out, index(picture[row][column]) << 4 | index(picture[row][column + 1]));
    for (int row = Size - 1; row >= 0; --row)
        for (int column = 0; column < Size; column += 8) {
            unsigned bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (picture[row][column + bit] == Transparent) bits |= 0x80u >> bit;
            tools::PutByte(out, bits);
        }
    return out;
}

// The icon directory: header, then one entry whose last field is the
// resource id of the image (group) or the image's offset in the file (.ico).
tools::Bytes IconDirectory(std::uint32_t imageBytes, bool forFile) {
    tools::Bytes out;
    tools::PutWord(out, 0);
    tools::PutWord(out, 1);  // icon
    tools::PutWord(out, 1);  // one image
    tools::PutByte(out, Size);
    tools::PutByte(out, Size);
    tools::PutByte(out, 16);  // colours; the depth follows from it
    tools::PutByte(out, 0);
    tools::PutWord(out, 0);  // planes
    tools::PutWord(out, 0);  // bits a pixel
    tools::PutDword(out, imageBytes);
    if (forFile)
        tools::PutDword(out, 6 + 16);
    else
        tools::PutWord(out, 1);
    return out;
}

tools::Bytes Preview(const Picture& picture) {
    constexpr int Scale = 8;
    const std::string header = "P6\n" + std::to_string(Size * Scale) + " " + std::to_string(Size * Scale) + "\n255\n";
    tools::Bytes out(header.begin(), header.end());
    for (int y = 0; y < Size * Scale; ++y)
        for (int x = 0; x < Size * Scale; ++x) {
            const int colour = picture[y / Scale][x / Scale];
            if (colour == Transparent) {
                const unsigned shade = ((x / 4 + y / 4) % 2) ? 0xE8 : 0xFF;
                for (int c = 0; c < 3; ++c) tools::PutByte(out, shade);
            } else {
                tools::PutByte(out, Palette[colour].Red);
                tools::PutByte(out, Palette[colour].Green);
                tools::PutByte(out, Palette[colour].Blue);
            }
        }
    return out;
}

bool Write(const char* path, const tools::Bytes& bytes) {
    if (tools::WriteFile(path, bytes)) return true;
    std::fprintf(stderr, "make_icon: cannot write %s\n", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: make_icon <picture.txt> <image.bin> <group.bin> <icon.ico> [preview.ppm]\n");
        return 2;
    }
    Picture picture{};
    if (!ReadPicture(argv[1], picture)) return 1;
    const tools::Bytes image = IconImage(picture);
    const auto imageBytes = static_cast<std::uint32_t>(image.size());
    tools::Bytes file = IconDirectory(imageBytes, true);
    file.insert(file.end(), image.begin(), image.end());
    bool ok = Write(argv[2], image) && Write(argv[3], IconDirectory(imageBytes, false)) && Write(argv[4], file);
    if (ok && argc == 6) ok = Write(argv[5], Preview(picture));
    return ok ? 0 : 1;
}
