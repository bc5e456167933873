// kernel32's resource calls: which module gives bytes, and which handle
// can be locked.
#include <gtest/gtest.h>

#include "kernel32/embedded_resources.h"

namespace {

TEST(ResourceLoading, OnlyTheOwnModuleAndItsLoadedHandlesGiveBytes) {
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC chime = FindResourceA(nullptr, "klang", "SOUND");
    ASSERT_NE(chime, nullptr) << "a null module is the program's own";
    EXPECT_EQ(FindResourceA(module, "klang", "SOUND"), chime);
    EXPECT_EQ(FindResourceA(module, "SOUND", "klang"), nullptr) << "the name comes before the type";
    EXPECT_EQ(SizeofResource(module, chime), 16690u);

    static int somewhereElse;
    const auto other = reinterpret_cast<HMODULE>(&somewhereElse);
    EXPECT_EQ(FindResourceA(other, "klang", "SOUND"), nullptr);
    EXPECT_EQ(LoadResource(other, chime), nullptr);

    // A found resource is not yet its bytes: only what LoadResource gave
    // can be locked.
    EXPECT_EQ(LockResource(chime), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(LoadResource(module, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(module, nullptr), 0u);
    const HGLOBAL loaded = LoadResource(module, chime);
    EXPECT_EQ(LockResource(loaded), static_cast<const void*>(standin::FindEmbeddedResource("SOUND", "KLANG").Bytes));
}

}  // namespace
