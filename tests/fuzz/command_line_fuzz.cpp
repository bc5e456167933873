// Any command line into the splitter, each of its first arguments cut into
// a room as long as the line, as the program gives it. An argument is the
// line's own characters in their order, without quotes, and never longer
// than the line; without quotes it is the line's word of that number.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "shell/shell.h"

namespace {

bool IsSubsequence(const char* part, const char* whole) {
    for (; *part != '\0'; ++part) {
        whole = std::strchr(whole, *part);
        if (whole == nullptr) return false;
        ++whole;
    }
    return true;
}

std::vector<std::string> Words(const char* line) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = line;; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c > 32) {
            word += *p;
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (c == 0) return words;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzText input = TextFromInput(data, size);
    const char* line = input.Text.get();
    const bool quoted = std::strchr(line, '"') != nullptr;
    const std::vector<std::string> words = quoted ? std::vector<std::string>{} : Words(line);
    for (int index = 0; index < 4; ++index) {
        const auto argument = std::make_unique<char[]>(input.Length + 1);
        CommandLineArgument(line, index, argument.get());
        // A longer argument has already run out of its room.
        if (strnlen(argument.get(), input.Length + 1) > input.Length) FuzzFault("an argument longer than the line", line);
        if (std::strchr(argument.get(), '"') != nullptr) FuzzFault("a quote kept in an argument", line);
        if (!IsSubsequence(argument.get(), line)) FuzzFault("an argument not made of the line's characters", line);
        if (!quoted) {
            const std::string expected = index < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(index)] : "";
            if (expected != argument.get()) FuzzFault("an argument other than the line's word", line);
        }
    }
    return 0;
}
