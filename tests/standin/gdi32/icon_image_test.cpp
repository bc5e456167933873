// Icon images decoded from the program's resources.
#include <QGuiApplication>
#include <QScreen>

#include <gmock/gmock.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "standin/gdi32/gdi_objects.h"
#include "standin/gdi32/icon_image.h"
#include "standin/host/platform_start.h"
#include "standin_support.h"

namespace {

// A 32x32 icon image of 4 bits a pixel, as a resource holds it: rows
// bottom-up, the AND mask after the colours.
std::vector<unsigned char> FourBitIcon() {
    std::vector<unsigned char> bytes(40 + 16 * 4 + 32 * 16 + 32 * 4, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, 32);
    put32(8, 64);
    bytes[12] = 1;
    bytes[14] = 4;
    const std::size_t palette = 40;
    bytes[palette + 1 * 4 + 2] = 0xFF;  // index 1: red (stored blue, green, red)
    bytes[palette + 2 * 4 + 1] = 0x80;  // index 2: dark green
    const std::size_t colours = palette + 16 * 4;
    const std::size_t top = colours + 31 * 16;  // the top row comes last
    bytes[top] = 0x12;                          // (0,0) red, (1,0) green
    const std::size_t mask = colours + 32 * 16;
    bytes[mask + 31 * 4 + 3] = 0x01;  // (31,0) transparent
    return bytes;
}

TEST(IconImage, DecodesAFourBitImageWithItsMask) {
    const std::vector<unsigned char> bytes = FourBitIcon();
    const QImage image = standin::DecodeIconImage(bytes.data(), bytes.size());
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(0, 128, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    EXPECT_EQ(image.pixel(0, 31), qRgba(0, 0, 0, 255));
    EXPECT_TRUE(standin::DecodeIconImage(bytes.data(), bytes.size() - 1).isNull()) << "mask cut short";
}

TEST(IconImage, AGroupNamesItsThirtyTwoPixelImage) {
    const unsigned char group[] = {0, 0, 1, 0, 2, 0,                                  // two entries
                                   16, 16, 16, 0, 1, 0, 4, 0, 0x28, 1, 0, 0, 7, 0,  // 16x16, id 7
                                   32, 32, 16, 0, 1, 0, 4, 0, 0xE8, 2, 0, 0, 9, 0};  // 32x32, id 9
    EXPECT_EQ(standin::PickGroupIconEntry(group, sizeof group), 9);
    EXPECT_EQ(standin::PickGroupIconEntry(group, 6 + 14), 0) << "shorter than its count";
}

}  // namespace
