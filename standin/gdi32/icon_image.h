// Decoding an RT_ICON resource: a DIB whose height counts the colour
// image and the AND mask together.
#pragma once

#include <QImage>

#include <cstddef>

namespace standin {

// Null image when the bytes are not an icon image this understands
// (1, 4, 8, 24 or 32 bits per pixel, uncompressed).
QImage DecodeIconImage(const unsigned char* bytes, std::size_t size);

// The image id of the group entry to use: the 32x32 one, else the first;
// 0 when the group is malformed.
int PickGroupIconEntry(const unsigned char* bytes, std::size_t size);

}  // namespace standin
