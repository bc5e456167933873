// The tools make the committed files from their sources, byte for byte,
// and refuse sources they cannot read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "resources_support.h"

namespace {

namespace fs = std::filesystem;
using resources_test::ReadBytes;
using resources_test::ResourcePath;

// The quotes keep a path with spaces in it together as one shell word.
std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// On POSIX the result is a wait status, not a plain exit code, so the tests compare it with 0 and
// nothing else.
int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Gives each test an empty directory of its own, runs the build's tools through the shell with
// their output sent there, and compares what they made with the committed files.
class ResourceTools : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests that run at the same time out of each
        // other's files.
        Dir = fs::temp_directory_path() / ("tockmar_resources_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        // A run that was cut short may have left a directory of the same name, and old output in
        // it could pass for new.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    void ExpectSameAsCommitted(const std::string& name) const {
        const auto made = ReadBytes(Dir / name);
        // ReadBytes gives an empty result for a missing file, so without this check a missing
        // output and a missing committed file would count as equal.
        EXPECT_FALSE(made.empty()) << name << " was not made";
        EXPECT_TRUE(made == ReadBytes(ResourcePath(name))) << name << " differs from the committed file";
    }

    fs::path WriteSource(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a tool reads the file. Binary mode keeps the line ends as the test wrote them.
        std::ofstream(Dir / name, std::ios::binary) << text;
        return Dir / name;
    }

    // Each returns the tool's exit status.
    int MakeChime(const fs::path& score, const std::string& output = "klang.wav") const {
        return RunQuietly(std::string(TOCKMAR_MAKE_CHIME) + " " + Quoted(score) + " " + Quoted(Dir / output));
    }
    int MakeIcon(const fs::path& picture) const {
        // One run writes the image, the group and the complete icon, in this order of arguments.
        return RunQuietly(std::string(TOCKMAR_MAKE_ICON) + " " + Quoted(picture) + " " + Quoted(Dir / "tock32_image.bin") + " " +
                          Quoted(Dir / "tock32_group.bin") + " " + Quoted(Dir / "tock32.ico"));
    }
    int MakeManifest(const fs::path& source) const {
        // CMake takes the definitions into account only if they stand before -P.
        return RunQuietly(Quoted(TOCKMAR_CMAKE) + " -DSOURCE=" + Quoted(source) + " -DOUTPUT=" + Quoted(Dir / "tockmar.manifest") +
                          " -P " + Quoted(TOCKMAR_MAKE_MANIFEST));
    }

    fs::path Dir;
};

TEST_F(ResourceTools, ChimeIsMadeFromItsScore) {
    ASSERT_EQ(MakeChime(ResourcePath("klang.chime")), 0);
    ExpectSameAsCommitted("klang.wav");
}

TEST_F(ResourceTools, IconFilesAreMadeFromThePicture) {
    ASSERT_EQ(MakeIcon(ResourcePath("tock32.txt")), 0);
    ExpectSameAsCommitted("tock32_image.bin");
    ExpectSameAsCommitted("tock32_group.bin");
    ExpectSameAsCommitted("tock32.ico");
}

TEST_F(ResourceTools, ManifestIsMadeFromItsSource) {
    ASSERT_EQ(MakeManifest(ResourcePath("tockmar.manifest.in")), 0);
    ExpectSameAsCommitted("tockmar.manifest");
}

TEST_F(ResourceTools, ManifestLineEndsDoNotDependOnTheCheckout) {
    // A source checked out with CR LF gives the same manifest.
    std::ifstream in(ResourcePath("tockmar.manifest.in"), std::ios::binary);
    // getline drops the LF alone, so a source with plain LF ends gets exactly one CR LF per line
    // here.
    std::string text, line;
    while (std::getline(in, line)) text += line + "\r\n";
    const auto source = WriteSource("crlf.manifest.in", text);
    ASSERT_EQ(MakeManifest(source), 0);
    ExpectSameAsCommitted("tockmar.manifest");
}

// The pictures are 1023, 1089, 1055 and 1056 characters long, since a full row takes 33 with its
// line end. The length in the failure message therefore tells which picture was accepted.
TEST_F(ResourceTools, PicturesThatAreNotThirtyTwoSquareAreRefused) {
    const std::string row(32, '.');
    std::string rows31, rows33, shortRow, unknownLetter;
    for (int i = 0; i < 31; ++i) rows31 += row + "\n";
    rows33 = rows31 + row + "\n" + row + "\n";
    shortRow = rows31 + std::string(31, '.') + "\n";
    // The row is still 32 wide, so the letter is the one thing that sets this picture apart from a
    // square of dots.
    unknownLetter = rows31 + std::string(31, '.') + "X\n";
    for (const std::string& picture : {rows31, rows33, shortRow, unknownLetter}) {
        const auto source = WriteSource("bad.txt", picture);
        EXPECT_NE(MakeIcon(source), 0) << picture.size() << " characters of picture";
    }
}

TEST_F(ResourceTools, ScoresWithUnknownOrMissingParts) {
    const std::vector<std::string> scores{
        "rate 11025\nsamples 100\nstrike 0 780 1\npartial 1 1 0.3\nvolume 3\n",  // unknown word
        "rate 11025\nsamples 100\nstrike 0 780\npartial 1 1 0.3\n",             // strike without level
        "rate 11025\nsamples 100\npartial 1 1 0.3\n",                           // nothing struck
        "rate 11025\nsamples 100\nstrike 0 780 1\npartial 1 1 0.3\npeak 1.5\n",  // peak above full scale
    };
    for (const std::string& score : scores) {
        const auto source = WriteSource("bad.chime", score);
        EXPECT_NE(MakeChime(source, "out.wav"), 0) << score;
    }
    // A score of the same form that must succeed shows that the tool does work with these
    // arguments. The expected size rests on one byte per sample: 44 of header, 101 of data and 1
    // of padding make 146.
    const auto good = WriteSource("good.chime", "rate 8000\nsamples 101\nstrike 0 440 1\npartial 1 1 0.3\n");
    ASSERT_EQ(MakeChime(good, "out.wav"), 0);
    // An odd number of samples takes a pad byte after the data chunk.
    EXPECT_EQ(ReadBytes(Dir / "out.wav").size(), 44u + 101u + 1u);
}

}  // namespace
