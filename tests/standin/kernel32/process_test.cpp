// The process's command line as GetCommandLineA gives it.
#include <QGuiApplication>
#include <QScreen>

#include <gmock/gmock.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "standin/gdi32/gdi_objects.h"
#include "standin/gdi32/icon_image.h"
#include "standin/host/platform_start.h"
#include "standin_support.h"

namespace {

using ::testing::ElementsAre;

using ShellTest = StandInTest;

// Part of the platform's splitting of a command line: the second argument.
std::string SecondArgument(const char* line) {
    // Collects at most two arguments. Blanks, here the bytes 1 to 32, separate them, and quotes
    // group text without becoming part of it.
    std::vector<std::string> arguments;
    // Read as unsigned so that bytes such as 0xC3 or 0xFF compare above 32. As negative chars they
    // would end the argument.
    const auto* p = reinterpret_cast<const unsigned char*>(line);
    while (arguments.size() < 2) {
        while (*p >= 1 && *p <= 32) ++p;
        // An empty quoted pair where an argument would start is passed over and not counted, so
        // prog "" has no second argument and gives the empty string.
        if (p[0] == '"' && p[1] == '"') {
            p += 2;
            continue;
        }
        std::string argument;
        // A blank ends the argument only outside quotes; the quoted stretch is consumed whole by
        // the inner loop.
        while (*p > 32 || *p == '"') {
            if (*p == '"') {
                ++p;
                while (*p != 0 && *p != '"') argument += static_cast<char>(*p++);
                if (*p == '"') ++p;
            } else {
                argument += static_cast<char>(*p++);
            }
        }
        // Nothing collected means the text has run out; without the break the outer loop would
        // never end.
        if (argument.empty()) break;
        arguments.push_back(argument);
    }
    return arguments.size() > 1 ? arguments[1] : std::string();
}

TEST_F(ShellTest, TheCommandLineGivesBackTheFirstArgumentWhole) {
    const std::vector<std::vector<std::string>> cases = {
        {"/usr/bin/tockmar"},
        {"/usr/bin/tockmar", "/tmp/gong.wav"},
        {"/usr/bin/tockmar", "/tmp/My Sounds/gong.wav", "third"},
        {"/usr/bin/tockmar", ""},
        {"/usr/bin/tockmar", "tab\there"},
        {"/usr/bin/tockmar", "new\nline"},
        {"/usr/bin/tockmar", "/tmp/Kl\xC3\xA4nge/\xC3\xA4 \xFF.wav"},
        {"/opt/My Programs/tockmar", "a"},
    };
    for (const auto& argv : cases) {
        std::vector<char*> pointers;
        for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
        // argv ends with a null pointer by convention, which the count passed below leaves out.
        pointers.push_back(nullptr);
        standin::StartPlatform(static_cast<int>(argv.size()), pointers.data());
        const std::string expected = argv.size() > 1 ? argv[1] : "";
        EXPECT_EQ(SecondArgument(GetCommandLineA()), expected) << GetCommandLineA();
    }
    // A command line set directly comes back as it was given, with its inner quotes neither merged
    // nor escaped again.
    seam::SetCommandLine("prog \"C:\\My\" \"Sounds\\gong.wav\"");
    EXPECT_STREQ(GetCommandLineA(), "prog \"C:\\My\" \"Sounds\\gong.wav\"");
    seam::Reset();
    EXPECT_STREQ(GetCommandLineA(), "");
}

}  // namespace
