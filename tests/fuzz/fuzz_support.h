// What the fuzz targets share: the input as a zero-terminated text in a
// heap block of exactly its size, so that AddressSanitizer sees a read past
// its end, and a report that names the text before the run stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

struct FuzzText {
    std::size_t Length;
    std::unique_ptr<char[]> Text;
};

// The input up to its first zero byte, as a program's text would end there.
inline FuzzText TextFromInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::size_t length = strnlen(bytes, size);
    FuzzText text{length, std::make_unique<char[]>(length + 1)};
    std::memcpy(text.Text.get(), bytes, length);
    text.Text[length] = '\0';
    return text;
}

[[noreturn]] inline void FuzzFault(const char* what, const char* text) {
    std::fprintf(stderr, "FAULT: %s\ninput (%zu bytes): \"", what, std::strlen(text));
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", c);
        }
    }
    std::fputs("\"\n", stderr);
    std::abort();
}
