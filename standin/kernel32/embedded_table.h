// The table of the program's resources, made at build time from the
// resource script (tools/resource_table.cmake).
#pragma once

#include <cstddef>
#include <string_view>

#include "win32.h"

namespace standin {

// A type or name as a resource table holds it: a number, or else an
// upper-case text.
struct ResourceKey {
    WORD Number = 0;
    std::string_view Text;
};

struct EmbeddedEntry {
    ResourceKey Type;
    ResourceKey Name;
    const unsigned char* Bytes;
    const std::size_t* Size;
};

extern const EmbeddedEntry EmbeddedTable[];
extern const std::size_t EmbeddedTableCount;

}  // namespace standin
