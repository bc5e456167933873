// Reading sources and writing little-endian bytes, shared by the resource tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

using Bytes = std::vector<unsigned char>;

inline void PutByte(Bytes& out, unsigned value) { out.push_back(static_cast<unsigned char>(value & 0xFFu)); }

// Low byte first, so 0x1234 is stored as 34 12; PutByte masks away bits above the low sixteen.
inline void PutWord(Bytes& out, unsigned value) {
    PutByte(out, value);
    PutByte(out, value >> 8);
}

// Low word first: 0x12345678 becomes 78 56 34 12.
inline void PutDword(Bytes& out, std::uint32_t value) {
    PutWord(out, value & 0xFFFFu);
    PutWord(out, value >> 16);
}

// Appends neither a length nor a terminating zero; a caller whose format needs one must add it.
inline void PutText(Bytes& out, std::string_view text) {
    for (char c : text) PutByte(out, static_cast<unsigned char>(c));
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    // Binary mode keeps 0x0A bytes from being expanded to CR LF on Windows.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The lines of a text file without their line ends, CR LF or LF.
inline std::optional<std::vector<std::string>> ReadLines(const std::string& path, const char* tool) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path.c_str());
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // getline removes only the LF, so a CR can remain; back() needs the empty check first.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // An empty file gives an empty vector, distinct from nullopt for one that cannot be opened.
    return lines;
}

}  // namespace tools
