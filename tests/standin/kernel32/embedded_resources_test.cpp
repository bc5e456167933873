// The stand-in's table of the resources embedded in the program, found
// directly and through kernel32's resource calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel32/embedded_resources.h"
#include "resources_support.h"

namespace {

using resources_test::Bytes;
using resources_test::ReadResource;

Bytes Found(LPCSTR type, LPCSTR name) {
    const standin::ResourceData data = standin::FindEmbeddedResource(type, name);
    if (data.Bytes == nullptr) return {};
    return Bytes(data.Bytes, data.Bytes + data.Size);
}

// The same through kernel32's calls, as the program makes them.
Bytes Loaded(LPCSTR type, LPCSTR name) {
    const HMODULE module = GetModuleHandleA(nullptr);
    // FindResourceA takes the name before the type, the reverse of FindEmbeddedResource.
    const HRSRC resource = FindResourceA(module, name, type);
    if (resource == nullptr) return {};
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    if (bytes == nullptr) return {};
    return Bytes(bytes, bytes + SizeofResource(module, resource));
}

// File stays null in the table of lookups that must fail, where nothing is read.
struct Lookup {
    LPCSTR Type;
    LPCSTR Name;
    const char* File;
};

TEST(FindEmbeddedResource, FindsEachResourceAsCommitted) {
    const std::vector<Lookup> lookups{
        {"SOUND", "KLANG", "klang.wav"},
        {"sound", "klang", "klang.wav"},
        {"Sound", "Klang", "klang.wav"},
        {"SOUND", "klang", "klang.wav"},
        {RT_GROUP_ICON, "tock32", "tock32_group.bin"},
        {RT_GROUP_ICON, "TOCK32", "tock32_group.bin"},
        {RT_ICON, MAKEINTRESOURCEA(1), "tock32_image.bin"},
        {RT_MANIFEST, MAKEINTRESOURCEA(1), "tockmar.manifest"},
        // Numbers may also be written as "#n".
        {"#3", "#1", "tock32_image.bin"},
        {"#14", "Tock32", "tock32_group.bin"},
    };
    for (const Lookup& lookup : lookups) {
        const Bytes expected = ReadResource(lookup.File);
        // Without this, a file that could not be read would match a resource that was not found,
        // both being empty.
        ASSERT_FALSE(expected.empty()) << lookup.File;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes.
        EXPECT_TRUE(Found(lookup.Type, lookup.Name) == expected) << lookup.File;
        EXPECT_TRUE(Loaded(lookup.Type, lookup.Name) == expected) << lookup.File;
    }
    EXPECT_EQ(standin::FindEmbeddedResource("sound", "klang").Size, 16690u);
}

TEST(FindEmbeddedResource, OtherTypesAndNamesFindNothing) {
    // A numeric type or name is a small number stored in the pointer itself, so the text "1" is a
    // different key from MAKEINTRESOURCEA(1). Only "#" followed by nothing but digits stands for a
    // number, which rules out "#1x"; likewise "3" is not RT_ICON, though "#3" is.
    const std::vector<Lookup> lookups{
        {"SOUND", "KLANG2", nullptr},
        {"SOUND", "KLAN", nullptr},
        {"WAVE", "KLANG", nullptr},
        {RT_GROUP_ICON, "KLANG", nullptr},
        {RT_ICON, MAKEINTRESOURCEA(2), nullptr},
        {RT_ICON, "1", nullptr},  // a name, not the number 1
        {RT_ICON, "#1x", nullptr},
        {RT_GROUP_ICON, MAKEINTRESOURCEA(1), nullptr},
        {RT_MANIFEST, "TOCK32", nullptr},
        {MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(1), nullptr},
        {"3", MAKEINTRESOURCEA(1), nullptr},
        {"", "", nullptr},
        {nullptr, "KLANG", nullptr},
        {"SOUND", nullptr, nullptr},
    };
    for (const Lookup& lookup : lookups) {
        const standin::ResourceData data = standin::FindEmbeddedResource(lookup.Type, lookup.Name);
        EXPECT_EQ(data.Bytes, nullptr);
        EXPECT_EQ(data.Size, 0u);
        EXPECT_EQ(FindResourceA(nullptr, lookup.Name, lookup.Type), nullptr);
    }
}

}  // namespace
