// The resources the executable carries, embedded at build time from the
// same files the Windows resource script names.
#pragma once

#include <cstddef>
#include <string>

#include "win32.h"

namespace standin {

struct ResourceData {
    const unsigned char* Bytes = nullptr;
    std::size_t Size = 0;
};

// Finds a resource of the program's own module by type and name, each a
// string or a MAKEINTRESOURCEA number; strings match without regard to
// letter case. Empty data when there is none.
ResourceData FindEmbeddedResource(LPCSTR type, LPCSTR name);

// A type or name as the call log shows it: "#n" for a number, the text as
// given otherwise, "0" for none.
std::string ResourceLogName(LPCSTR name);

}  // namespace standin
