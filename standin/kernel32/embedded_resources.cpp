/*
 * Looks up resources in the table built into the executable. FindEmbeddedResource walks the
 * entries in order and returns the first whose type and name both match, so a duplicate further
 * down is never reached. Matches settles which of three forms a wanted key has: a number in a
 * pointer, "#" with digits, or plain text.
 */
#include "kernel32/embedded_resources.h"

#include <cstdint>
#include <string_view>

#include "kernel32/embedded_table.h"

namespace standin {

namespace {

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

// "#123" names the number 123, as it does for the platform's own lookup.
bool ParseNumberText(std::string_view text, WORD& number) {
    if (text.size() < 2 || text[0] != '#') return false;
    std::uint32_t value = 0;
    for (char c : text.substr(1)) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so value cannot overflow however long the text is. "#65536" is
        // therefore no number and is compared as text.
        if (value > 0xFFFF) return false;
    }
    number = static_cast<WORD>(value);
    return true;
}

bool Matches(const ResourceKey& key, LPCSTR wanted) {
    if (wanted == nullptr) return false;
    // This test must come before the pointer is read as a string, because a number is no valid
    // address.
    if (IS_INTRESOURCE(wanted)) return key.Text.empty() && key.Number == static_cast<WORD>(reinterpret_cast<UINT_PTR>(wanted));
    const std::string_view text(wanted);
    WORD number = 0;
    if (ParseNumberText(text, number)) return key.Text.empty() && key.Number == number;
    return !key.Text.empty() && EqualIgnoringCase(key.Text, text);
}

}  // namespace

ResourceData FindEmbeddedResource(LPCSTR type, LPCSTR name) {
    for (std::size_t i = 0; i < EmbeddedTableCount; ++i) {
        const EmbeddedEntry& entry = EmbeddedTable[i];
        if (Matches(entry.Type, type) && Matches(entry.Name, name)) return {entry.Bytes, *entry.Size};
    }
    return {};
}

std::string ResourceLogName(LPCSTR name) {
    if (name == nullptr) return "0";
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
    return name;
}

}  // namespace standin
