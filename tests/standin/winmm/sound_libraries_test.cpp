// The sound libraries come into the process with the first sound, not
// before. Its own executable: the other sound tests link the libraries
// themselves to read what was played.
#include <gtest/gtest.h>

#include <link.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "standin/winmm/sound_libraries.h"
#include "standin_support.h"

namespace {

// The sonames of the shared objects mapped into the process now.
std::vector<std::string> MappedObjects() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const char* path = info->dlpi_name;
            const char* slash = std::strrchr(path, '/');
            static_cast<std::vector<std::string>*>(data)->emplace_back(slash ? slash + 1 : path);
            return 0;
        },
        &names);
    return names;
}

bool Mapped(const std::string& soname) {
    for (const std::string& name : MappedObjects())
        if (name == soname) return true;
    return false;
}

// 20 ms of silence at 8 kHz, mono, 16-bit, as a wave file's bytes.
std::vector<unsigned char> SilentWave() {
    constexpr std::uint32_t frames = 160, rate = 8000, dataBytes = frames * 2;
    std::vector<unsigned char> image;
    const auto put = [&image](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) image.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    const auto tag = [&image](const char* text) { image.insert(image.end(), text, text + 4); };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    image.resize(image.size() + dataBytes, 0);
    return image;
}

using SoundLibrariesTest = StandInTest;

TEST_F(SoundLibrariesTest, ComeWithTheFirstSoundNotBefore) {
    ASSERT_FALSE(Mapped("libasound.so.2")) << "ALSA was loaded before any sound";
    ASSERT_FALSE(Mapped("libsndfile.so.1")) << "libsndfile was loaded before any sound";
    EXPECT_FALSE(standin::SoundLibrariesLoaded());

    const std::vector<unsigned char> wave = SilentWave();
    EXPECT_EQ(PlaySoundA(reinterpret_cast<LPCSTR>(wave.data()), nullptr, SND_MEMORY | SND_NODEFAULT), TRUE);

    EXPECT_TRUE(standin::SoundLibrariesLoaded());
    EXPECT_TRUE(Mapped("libasound.so.2"));
    EXPECT_TRUE(Mapped("libsndfile.so.1"));
}

}  // namespace
