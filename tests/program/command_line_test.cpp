// The sound file's name cut from the command line.
#include <gtest/gtest.h>

#include <string>

#include "countdown/countdown.h"
#include "shell/shell.h"

namespace {

struct CommandLineCase {
    const char* Line;
    const char* Argument;
};

// The room holds an argument as long as the line and its zero. The '#' filling makes a missing
// zero show up as extra characters, since the result is read up to the first zero.
std::string ArgumentOne(const std::string& line) {
    std::string argument(line.size() + 1, '#');
    CommandLineArgument(line.c_str(), 1, argument.data());
    return argument.c_str();
}

TEST(CommandLine, FirstArgumentIsTheSoundFile) {
    // Quotes keep blanks from dividing and are dropped themselves, also in mid-word; an unclosed
    // one holds to the line's end. An empty pair is passed over, so the name after it is still
    // argument 1. Tab and code 1 divide like a blank, 0xE4 does not.
    const CommandLineCase cases[] = {
        {"C:\\Tockmar\\tockmar.exe C:\\Sounds\\gong.wav third", "C:\\Sounds\\gong.wav"},
        {"C:\\Tockmar\\tockmar.exe \"C:\\My Sounds\\gong.wav\"", "C:\\My Sounds\\gong.wav"},
        {"C:\\Tockmar\\tockmar.exe C:\\My\" \"Sounds\\gong.wav", "C:\\My Sounds\\gong.wav"},
        {"C:\\Tockmar\\tockmar.exe", ""},
        {"C:\\Tockmar\\tockmar.exe \"\"", ""},
        {"C:\\Tockmar\\tockmar.exe    ", ""},
        {"\"C:\\Program Files\\tockmar.exe\" gong.wav", "gong.wav"},
        {"tockmar.exe \"\" gong.wav", "gong.wav"},
        {"tockmar.exe\t\x01gong.wav", "gong.wav"},
        {"tockmar.exe \"open ended", "open ended"},
        {"tockmar.exe Kl\xE4nge\\gong.wav", "Kl\xE4nge\\gong.wav"},
    };
    for (const CommandLineCase& c : cases) EXPECT_EQ(ArgumentOne(c.Line), c.Argument) << c.Line;
}

TEST(CommandLine, ArgumentIsTakenWholeHoweverLong) {
    // 615 characters in all, well beyond Windows' MAX_PATH of 260.
    const std::string path = "/home/user/" + std::string(600, 'k') + ".wav";
    EXPECT_EQ(ArgumentOne("tockmar " + path), path);
}

}  // namespace
