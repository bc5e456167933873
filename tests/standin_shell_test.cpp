// The shell's notification icons, the kernel's clock and command line, the
// message box, the screen size and the program's icon.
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

// Builds the record the icon tests hand to Shell_NotifyIconA. The flags mark the message, icon and
// tip fields as filled in, while hIcon itself stays null. The struct is zeroed and at most size
// minus one bytes are copied, so a tip that is too long is cut and still ends in a zero.
NOTIFYICONDATAA IconRecord(HWND window, UINT id, const char* tip) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 10;
    std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
    return data;
}

TEST_F(ShellTest, NotifyIconsAreKeyedByWindowAndId) {
    HWND one = CreateFrame();
    HWND two = CreateFrame();
    NOTIFYICONDATAA first = IconRecord(one, 1, "Tick l\xE4uft");
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &first), TRUE);
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &first), FALSE) << "already there";
    // Each of these shares one half of the key with the first record, the window or the id, so
    // both must be accepted as new icons.
    NOTIFYICONDATAA otherId = IconRecord(one, 2, "b");
    NOTIFYICONDATAA otherWindow = IconRecord(two, 1, "c");
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &otherId), TRUE);
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &otherWindow), TRUE);
    ASSERT_EQ(seam::TrayIcons().size(), 3u);
    const seam::TrayIconInfo shown = seam::TrayIcons()[0];
    EXPECT_EQ(shown.Window, one);
    EXPECT_EQ(shown.Id, 1u);
    EXPECT_EQ(shown.CallbackMessage, static_cast<UINT>(WM_USER + 10));
    EXPECT_EQ(shown.Tip, "Tick l\xE4uft");

    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &first), TRUE);
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &first), FALSE) << "gone already";
    NOTIFYICONDATAA noWindow = IconRecord(nullptr, 1, "");
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &noWindow), FALSE);
    ASSERT_EQ(seam::TrayIcons().size(), 2u);
    // The remaining icons keep the order in which they were added and move up to fill the gap.
    EXPECT_EQ(seam::TrayIcons()[0].Id, 2u);
    EXPECT_EQ(seam::TrayIcons()[1].Window, two);
    // Failed calls are logged too: all three deletes appear, with NIM_DELETE as 2 and the null
    // window as 0. Both iterators must point into one container, so this relies on CallLog handing
    // out a reference.
    EXPECT_THAT(std::vector<std::string>(seam::CallLog().end() - 3, seam::CallLog().end()),
                ElementsAre("Shell_NotifyIconA 2 TestFrame 1", "Shell_NotifyIconA 2 TestFrame 1",
                            "Shell_NotifyIconA 2 0 1"));
}

TEST_F(ShellTest, MouseMessagesOverAnIconReachItsOwner) {
    HWND owner = CreateFrame();
    NOTIFYICONDATAA data = IconRecord(owner, 1, "x");
    Shell_NotifyIconA(NIM_ADD, &data);
    for (UINT mouse : {WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK}) seam::ReportTrayMouse(owner, 1, mouse);
    seam::ReportTrayMouse(owner, 2, WM_LBUTTONUP);  // no such icon
    std::vector<LPARAM> reported;
    // The owner gets the callback message with the icon's id in WParam and the mouse message in
    // LParam, in the order reported.
    for (const auto& m : ReceivedOf(WM_USER + 10)) {
        EXPECT_EQ(m.WParam, 1u);
        reported.push_back(m.LParam);
    }
    EXPECT_THAT(reported, ElementsAre(WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK));
    Shell_NotifyIconA(NIM_DELETE, &data);
    seam::ReportTrayMouse(owner, 1, WM_LBUTTONUP);
    // Still the three from before: neither the unknown id nor the deleted icon added a message.
    EXPECT_EQ(ReceivedOf(WM_USER + 10).size(), 3u);
}

// Part of the platform's splitting of a command line: the second argument.
std::string SecondArgument(const char* line) {
    std::vector<std::string> arguments;
    // Read as unsigned so that bytes above 127 compare as greater than 32. As signed chars they
    // would be negative and end an argument early.
    const auto* p = reinterpret_cast<const unsigned char*>(line);
    while (arguments.size() < 2) {
        while (*p >= 1 && *p <= 32) ++p;
        // An empty pair of quotes is skipped without counting as an argument. For prog "" the scan
        // then meets the terminator, and the result is an empty string.
        if (p[0] == '"' && p[1] == '"') {
            p += 2;
            continue;
        }
        std::string argument;
        // Quoted and bare stretches that touch join into one argument: a"b c"d gives ab cd. Blanks
        // and control characters end an argument only outside quotes.
        while (*p > 32 || *p == '"') {
            if (*p == '"') {
                ++p;
                while (*p != 0 && *p != '"') argument += static_cast<char>(*p++);
                // A quote left open ends at the terminator, which must not be stepped over, or the
                // scan would run past the string.
                if (*p == '"') ++p;
            } else {
                argument += static_cast<char>(*p++);
            }
        }
        // Nothing gathered means the line has ended. Without this break a line of fewer than two
        // arguments would loop forever.
        if (argument.empty()) break;
        arguments.push_back(argument);
    }
    return arguments.size() > 1 ? arguments[1] : std::string();
}

TEST_F(ShellTest, TheCommandLineGivesBackTheFirstArgumentWhole) {
    // Each list is an argv. They cover blanks in the argument and in the program's own path,
    // control characters, bytes outside ASCII including one that is not valid UTF-8, and an empty
    // or absent argument.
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
        // The pointers borrow from the strings in cases, which outlive the call, and end in a null
        // as main's argv does.
        std::vector<char*> pointers;
        for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
        pointers.push_back(nullptr);
        standin::StartPlatform(static_cast<int>(argv.size()), pointers.data());
        // An absent argument and an empty one look the same here, because SecondArgument returns
        // an empty string for both.
        const std::string expected = argv.size() > 1 ? argv[1] : "";
        EXPECT_EQ(SecondArgument(GetCommandLineA()), expected) << GetCommandLineA();
    }
    // A line set directly is given back byte for byte, with no quoting added or removed.
    seam::SetCommandLine("prog \"C:\\My\" \"Sounds\\gong.wav\"");
    EXPECT_STREQ(GetCommandLineA(), "prog \"C:\\My\" \"Sounds\\gong.wav\"");
    seam::Reset();
    EXPECT_STREQ(GetCommandLineA(), "");
}

SYSTEMTIME Now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

TEST_F(ShellTest, TheTestClockStandsStillAndCarriesTheDate) {
    SYSTEMTIME t = Now();
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 12);
    EXPECT_EQ(t.wDay, 18);
    EXPECT_EQ(t.wDayOfWeek, 5) << "a Friday";
    EXPECT_EQ(t.wHour, 14);
    EXPECT_EQ(t.wMinute, 30);
    EXPECT_EQ(t.wSecond, 20);
    EXPECT_EQ(t.wMilliseconds, 0);

    // From follows SYSTEMTIME's order, with the day of the week before the day, while the expected
    // fields put the day first. The cases leave From's weekday at 0, so the expected one has to be
    // worked out from the date.
    struct Case {
        SYSTEMTIME From;
        std::uint32_t Advance;
        WORD Year, Month, Day, DayOfWeek, Hour, Minute, Second, Milliseconds;
    };
    // In turn: past midnight, past the year's end, onto a leap day, and over several days. In the
    // last, 3723004 ms is 1 h 2 min 3 s 4 ms, so 14:30:20 two days on becomes 15:32:23.004.
    const Case cases[] = {
        {{2026, 12, 0, 18, 23, 59, 59, 900}, 200, 2026, 12, 19, 6, 0, 0, 0, 100},
        {{2026, 12, 0, 31, 23, 59, 59, 999}, 1, 2027, 1, 1, 5, 0, 0, 0, 0},
        {{2028, 2, 0, 28, 12, 0, 0, 0}, 86400000, 2028, 2, 29, 2, 12, 0, 0, 0},
        {{2026, 12, 0, 18, 14, 30, 20, 0}, 2 * 86400000u + 3723004, 2026, 12, 20, 0, 15, 32, 23, 4},
    };
    for (const Case& c : cases) {
        seam::SetLocalTime(c.From);
        EXPECT_EQ(Now().wSecond, c.From.wSecond) << "still";
        seam::AdvanceTime(c.Advance);
        t = Now();
        EXPECT_EQ(t.wYear, c.Year);
        EXPECT_EQ(t.wMonth, c.Month);
        EXPECT_EQ(t.wDay, c.Day);
        EXPECT_EQ(t.wDayOfWeek, c.DayOfWeek);
        EXPECT_EQ(t.wHour, c.Hour);
        EXPECT_EQ(t.wMinute, c.Minute);
        EXPECT_EQ(t.wSecond, c.Second);
        EXPECT_EQ(t.wMilliseconds, c.Milliseconds);
    }
    // The time of day alone keeps the date.
    seam::SetLocalTime(8, 15, 0);
    t = Now();
    // The 20th is left over from the last case above.
    EXPECT_EQ(t.wDay, 20);
    EXPECT_EQ(t.wHour, 8);
    EXPECT_EQ(t.wMinute, 15);
    EXPECT_EQ(seam::CallLog().back(), "GetLocalTime");
}

TEST_F(ShellTest, TheRealClockIsTheHostsLocalTime) {
    seam::UseRealClock();
    const std::time_t before = std::time(nullptr);
    const SYSTEMTIME t = Now();
    std::tm local{};
    localtime_r(&before, &local);
    // The tm struct counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month 1.
    EXPECT_EQ(t.wYear, local.tm_year + 1900);
    EXPECT_EQ(t.wMonth, local.tm_mon + 1);
    EXPECT_EQ(t.wDayOfWeek, local.tm_wday);
    const int seconds = t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    const int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // The two readings are taken one after the other, so the second may have ticked over in
    // between.
    EXPECT_LE(std::abs(seconds - expected), 2);
}

TEST_F(ShellTest, TimersKeepTheirTimeLeftWhenTheClockChanges) {
    HWND frame = CreateFrame();
    SetTimer(frame, 2, 10000, nullptr);
    seam::AdvanceTime(4000);
    seam::UseRealClock();
    ASSERT_EQ(seam::Timers().size(), 1u);
    // 10000 ms less the 4000 already passed leaves 6000. The margin is there because the real
    // clock keeps running while the test reads it.
    EXPECT_NEAR(static_cast<double>(seam::Timers()[0].MsUntilDue), 6000.0, 200.0);
    seam::SetLocalTime(10, 0, 0);
    EXPECT_NEAR(static_cast<double>(seam::Timers()[0].MsUntilDue), 6000.0, 200.0);
}

TEST_F(ShellTest, MessageBoxWritesToStandardError) {
    ::testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "kein Fenster f\xFCr dich", "Probe", MB_OK | MB_ICONERROR);
    // The text goes in with a single byte for the umlaut and comes out as UTF-8, after the caption
    // and a colon. The call returns IDOK without waiting for anyone.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Probe: kein Fenster f\xC3\xBCr dich\n");
    EXPECT_EQ(answer, IDOK);
}

TEST_F(ShellTest, TheScreenSizeIsThePrimaryScreensUnlessATestSetsOne) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    seam::SetScreenSize(1365, 767);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1365);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 767);
    // Reset drops the size the test set, so the primary screen's counts again.
    seam::Reset();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
}

TEST_F(ShellTest, TheModuleHandleAndTheArrowCursorExist) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

TEST_F(ShellTest, TheProgramsIconLoadsByNameInAnyCase) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    HICON icon = LoadIconA(module, "tock32");
    ASSERT_NE(icon, nullptr);
    // The same handle comes back for either spelling, so a repeated load gives no second icon.
    EXPECT_EQ(LoadIconA(module, "TOCK32"), icon);
    EXPECT_EQ(LoadIconA(module, "nothing"), nullptr);
    // With a null module LoadIconA looks among the system's own icons, where the program's name is
    // unknown.
    EXPECT_EQ(LoadIconA(nullptr, "tock32"), nullptr);
    const QImage image = icon->Image;
    EXPECT_EQ(image.size(), QSize(32, 32));
    // Its corner is transparent, its frame olive.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(5, 1), qRgba(128, 128, 0, 255));
    EXPECT_TRUE(standin::IconOf(icon).availableSizes().contains(QSize(32, 32)));
}

// A 32x32 icon image of 4 bits a pixel, as a resource holds it: rows
// bottom-up, the AND mask after the colours.
std::vector<unsigned char> FourBitIcon() {
    // Header 40, palette 64, colours 512 and mask 128 make 744 bytes. Everything starts at zero,
    // so a pixel not set below has colour 0, black, and is opaque.
    std::vector<unsigned char> bytes(40 + 16 * 4 + 32 * 16 + 32 * 4, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, 32);
    // The height is twice 32 because it counts the rows of the colours and of the mask.
    put32(8, 64);
    bytes[12] = 1;
    bytes[14] = 4;
    const std::size_t palette = 40;
    bytes[palette + 1 * 4 + 2] = 0xFF;  // index 1: red (stored blue, green, red)
    bytes[palette + 2 * 4 + 1] = 0x80;  // index 2: dark green
    const std::size_t colours = palette + 16 * 4;
    const std::size_t top = colours + 31 * 16;  // the top row comes last
    // The high four bits are the left pixel of the pair.
    bytes[top] = 0x12;                          // (0,0) red, (1,0) green
    const std::size_t mask = colours + 32 * 16;
    // Mask rows are 4 bytes with the leftmost pixel in the highest bit, so column 31 is the lowest
    // bit of the fourth byte. This is also the last byte of the image.
    bytes[mask + 31 * 4 + 3] = 0x01;  // (31,0) transparent
    return bytes;
}

TEST(IconImage, DecodesAFourBitImageWithItsMask) {
    const std::vector<unsigned char> bytes = FourBitIcon();
    const QImage image = standin::DecodeIconImage(bytes.data(), bytes.size());
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(0, 128, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    EXPECT_EQ(image.pixel(0, 31), qRgba(0, 0, 0, 255));
    // One missing byte is enough for a null image rather than a partly decoded one.
    EXPECT_TRUE(standin::DecodeIconImage(bytes.data(), bytes.size() - 1).isNull()) << "mask cut short";
}

TEST(IconImage, AGroupNamesItsThirtyTwoPixelImage) {
    // A 6-byte header, then 14 bytes an entry, numbers low byte first. The sizes fit 4-bit images:
    // 0x128 is 296 bytes and 0x2E8 is 744, the length FourBitIcon builds.
    const unsigned char group[] = {0, 0, 1, 0, 2, 0,                                  // two entries
                                   16, 16, 16, 0, 1, 0, 4, 0, 0x28, 1, 0, 0, 7, 0,  // 16x16, id 7
                                   32, 32, 16, 0, 1, 0, 4, 0, 0xE8, 2, 0, 0, 9, 0};  // 32x32, id 9
    EXPECT_EQ(standin::PickGroupIconEntry(group, sizeof group), 9);
    // 20 bytes hold just the first entry although the header counts two, and the answer is 0
    // instead of an id.
    EXPECT_EQ(standin::PickGroupIconEntry(group, 6 + 14), 0) << "shorter than its count";
}

}  // namespace
