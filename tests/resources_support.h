// Reading the committed resource files in the resource tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace resources_test {

using Bytes = std::vector<unsigned char>;

// The directory comes from a macro the build has to define, so the tests find the files wherever
// they run.
inline std::filesystem::path ResourcePath(const std::string& name) {
    return std::filesystem::path(TOCKMAR_RESOURCE_DIR) / name;
}

// A file that cannot be opened gives an empty result, not an error, so callers check for that
// themselves.
inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline Bytes ReadResource(const std::string& name) { return ReadBytes(ResourcePath(name)); }

// Goes from the last byte back to the first: bytes 2C 01 at width 2 give 0x01, then 0x012C, which
// is 300. Reading past the end throws.
inline std::uint32_t Little(const Bytes& bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes.at(offset + i);
    return value;
}

// Unlike Little this does no range check: offset + length must not exceed the size of bytes.
inline std::string Text(const Bytes& bytes, std::size_t offset, std::size_t length) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

}  // namespace resources_test
