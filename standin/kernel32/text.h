// Windows-1252, the program's character set, to and from the Unicode the
// host speaks. All 256 codes map, 0x80 to 0x9F included; the five codes
// Windows-1252 leaves unassigned map to the C1 controls of the same value,
// as the platform's own conversion does, so every byte survives a round trip.
#pragma once

#include <string>
#include <string_view>

namespace standin {

char32_t Cp1252ToCodePoint(unsigned char code);
// 0 when the code point has no Windows-1252 form.
int CodePointToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 form become '?'.
std::string Utf8ToCp1252(std::string_view text);

// The text with its letters a to z in upper case: the platform's names
// (classes, resources, registered messages) match without regard to case.
std::string UpperCase(std::string_view text);

}  // namespace standin
