/*
 * Decodes one icon image into a QImage and picks an entry from an icon group directory.
 * DecodeIconImage hands PNG data to Qt and otherwise reads a bitmap header, an optional palette,
 * the colour rows and a one-bit mask, in that order. It checks the whole layout against size
 * before touching pixels, and returns a null image for what it does not accept. PickGroupIconEntry
 * works on the directory alone and answers 0 when that is malformed.
 */
#include "gdi32/icon_image.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace standin {

namespace {

// Built byte by byte, so the data needs no alignment; the casts keep the top byte from being
// shifted into the sign bit of an int.
std::uint32_t Read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Rows are padded to whole 32-bit units: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes.
std::size_t RowBytes(std::size_t width, std::size_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

QImage DecodeIconImage(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr) return {};
    if (size >= sizeof PngSignature && std::equal(std::begin(PngSignature), std::end(PngSignature), bytes))
        return QImage::fromData(bytes, static_cast<int>(size), "PNG");
    constexpr std::size_t infoHeaderSize = 40;
    if (size < infoHeaderSize) return {};
    const std::uint32_t headerSize = Read32(bytes);
    const auto width = static_cast<std::int32_t>(Read32(bytes + 4));
    // The height counts the colour image and the mask below it.
    const auto doubleHeight = static_cast<std::int32_t>(Read32(bytes + 8));
    const std::uint16_t bitsPerPixel = Read16(bytes + 14);
    const std::uint32_t compression = Read32(bytes + 16);
    const std::uint32_t coloursUsed = Read32(bytes + 32);
    if (headerSize < infoHeaderSize || headerSize > size || width <= 0 || width > 256 || doubleHeight <= 0 ||
        doubleHeight > 512 || compression != 0)
        return {};
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return {};
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(doubleHeight / 2);
    // Up to 8 bits per pixel a palette follows the header, and a colour count of 0 means the full
    // 2^bits entries; deeper images have none here, whatever the count says.
    const std::size_t paletteSize =
        bitsPerPixel <= 8 ? (coloursUsed != 0 ? coloursUsed : std::size_t{1} << bitsPerPixel) : 0;
    const std::size_t paletteOffset = headerSize;
    const std::size_t colourOffset = paletteOffset + paletteSize * 4;
    const std::size_t colourRow = RowBytes(w, bitsPerPixel);
    const std::size_t maskOffset = colourOffset + colourRow * h;
    const std::size_t maskRow = RowBytes(w, 1);
    // For 32x32 at 4 bits with a 40-byte header and 16 colours, the colour rows start at 104, the
    // mask at 104 + 16 * 32 = 616, and the data must reach 616 + 4 * 32 = 744.
    if (paletteSize > 256 || maskOffset + maskRow * h > size) return {};

    std::vector<QRgb> palette(paletteSize);
    for (std::size_t i = 0; i < paletteSize; ++i) {
        const unsigned char* entry = bytes + paletteOffset + i * 4;
        // Palette entries are stored blue, green, red; the fourth byte is ignored.
        palette[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    // A 32-bit image whose alpha bytes are all 0 would come out invisible, so it is treated as
    // having no alpha and the mask decides. One non-zero byte is enough to use the alpha channel
    // instead.
    bool hasAlpha = false;
    if (bitsPerPixel == 32) {
        for (std::size_t y = 0; y < h && !hasAlpha; ++y)
            for (std::size_t x = 0; x < w && !hasAlpha; ++x)
                hasAlpha = bytes[colourOffset + y * colourRow + x * 4 + 3] != 0;
    }

    QImage image(width, static_cast<int>(h), QImage::Format_ARGB32);
    for (std::size_t y = 0; y < h; ++y) {
        // Rows are stored bottom-up.
        const unsigned char* row = bytes + colourOffset + (h - 1 - y) * colourRow;
        const unsigned char* mask = bytes + maskOffset + (h - 1 - y) * maskRow;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < w; ++x) {
            QRgb colour = 0;
            int alpha = 255;
            if (bitsPerPixel <= 8) {
                const std::size_t bit = x * bitsPerPixel;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12, so
                // byte 1 with shift 8 - 4 - 4 = 0, the low half.
                const unsigned shift = static_cast<unsigned>(8 - bitsPerPixel - bit % 8);
                const std::size_t index = (row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
                // A palette shorter than the pixel depth allows can be indexed past its end; such
                // pixels become black.
                colour = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            } else {
                const unsigned char* p = row + x * (bitsPerPixel / 8);
                colour = qRgb(p[2], p[1], p[0]);
                if (hasAlpha) alpha = p[3];
            }
            // A set mask bit makes the pixel transparent.
            if (!hasAlpha && ((mask[x / 8] >> (7 - x % 8)) & 1) != 0) alpha = 0;
            out[x] = qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha);
        }
    }
    return image;
}

// Takes the first 32x32 entry, or the first entry if there is none, and returns the 16-bit number
// at its offset 12. For the second entry that is read at 6 + 14 + 12 = 32.
int PickGroupIconEntry(const unsigned char* bytes, std::size_t size) {
    constexpr std::size_t headerSize = 6;
    constexpr std::size_t entrySize = 14;
    if (bytes == nullptr || size < headerSize || Read16(bytes + 2) != 1) return 0;
    const std::size_t count = Read16(bytes + 4);
    if (count == 0 || size < headerSize + count * entrySize) return 0;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + headerSize + i * entrySize;
        if (entry[0] == 32 && entry[1] == 32) {
            chosen = i;
            break;
        }
    }
    return Read16(bytes + headerSize + chosen * entrySize + 12);
}

}  // namespace standin
