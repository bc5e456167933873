// Works the running Tockmar from outside, as the shell and a user's tools
// would: finds its window, reads what it shows, posts what the notification
// icon would send. Runs under Wine beside the program; the test scripts type
// the keys through X themselves.
//
// Every reading is printed as key=value lines, texts with bytes outside
// printable ASCII written as \xHH, so that scripts compare plain ASCII.
#include "countdown/contract.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A program busy playing its chime answers nothing; readings give up soon.
constexpr UINT ReplyTimeoutMs = 300;
constexpr DWORD PollIntervalMs = 50;

using State = std::vector<std::pair<std::string, std::string>>;

struct ControlKind {
    const char* key;
    const char* className;
    int id;
};

// The four controls, named by what they are for.
constexpr ControlKind ControlKinds[] = {
    {"edit", "Edit", InputFieldId},
    {"button", "Button", StartButtonId},
    {"status", "Static", StatusLabelId},
    {"remaining", "Static", RemainingLabelId},
};

std::string Escaped(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        if (code >= 0x20 && code < 0x7F && code != '\\') {
            out += *p;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", code);
            out += hex;
        }
    }
    return out;
}

std::string Hex(DWORD value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

std::string Rect(int x, int y, int width, int height) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", x, y, width, height);
    return text;
}

HWND FindMainWindow() { return FindWindowA(MainWindowClassName, MainWindowCaption); }

// The text through the window's own WM_GETTEXT; "<busy>" while the program
// does not answer.
std::string WindowText(HWND window) {
    char text[256] = {};
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, ReplyTimeoutMs, &copied) == 0) {
        return "<busy>";
    }
    return Escaped(text);
}

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string EditSelection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, ReplyTimeoutMs, &ignored) == 0) {
        return "<busy>";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lu,%lu", static_cast<unsigned long>(start), static_cast<unsigned long>(end));
    return text;
}

const char* KeyOf(HWND control) {
    const std::string className = ClassName(control);
    const int id = GetDlgCtrlID(control);
    for (const ControlKind& kind : ControlKinds) {
        if (lstrcmpiA(className.c_str(), kind.className) == 0 && id == kind.id) return kind.key;
    }
    return nullptr;
}

void AddControl(State& state, const char* key, HWND control, HWND parent) {
    const std::string prefix = std::string(key) + ".";
    RECT outer{};
    GetWindowRect(control, &outer);
    POINT topLeft{outer.left, outer.top};
    ScreenToClient(parent, &topLeft);
    state.emplace_back(prefix + "class", ClassName(control));
    state.emplace_back(prefix + "id", std::to_string(GetDlgCtrlID(control)));
    state.emplace_back(prefix + "style", Hex(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE))));
    state.emplace_back(prefix + "exstyle", Hex(static_cast<DWORD>(GetWindowLongA(control, GWL_EXSTYLE))));
    state.emplace_back(prefix + "rect",
                       Rect(topLeft.x, topLeft.y, outer.right - outer.left, outer.bottom - outer.top));
    state.emplace_back(prefix + "text", WindowText(control));
    if (std::strcmp(key, "edit") == 0) state.emplace_back(prefix + "sel", EditSelection(control));
}

// Everything the tests look at, read afresh.
State ReadState(HWND window) {
    State state;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
    RECT outer{};
    GetWindowRect(window, &outer);
    state.emplace_back("window.class", ClassName(window));
    state.emplace_back("window.caption", WindowText(window));
    state.emplace_back("window.style", Hex(style));
    // The system adds WS_CLIPSIBLINGS to every top-level window.
    state.emplace_back("window.style.asked", Hex(style & ~static_cast<DWORD>(WS_CLIPSIBLINGS)));
    state.emplace_back("window.exstyle", Hex(exStyle));
    state.emplace_back("window.topmost", (exStyle & WS_EX_TOPMOST) != 0 ? "1" : "0");
    state.emplace_back("window.visible", IsWindowVisible(window) ? "1" : "0");
    state.emplace_back("window.rect", Rect(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top));
    state.emplace_back("screen", Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));

    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    const char* focus = thread.hwndFocus == window ? "window" : "none";

    std::string children;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!children.empty()) children += ' ';
        children += ClassName(child) + ":" + std::to_string(GetDlgCtrlID(child));
        const char* key = KeyOf(child);
        if (key == nullptr) continue;
        AddControl(state, key, child, window);
        if (thread.hwndFocus == child) focus = key;
    }
    state.emplace_back("children", children);
    state.emplace_back("focus", focus);
    // Where the system sends keys: the foreground window's thread, whatever
    // the focus of the program's own thread.
    HWND foreground = GetForegroundWindow();
    state.emplace_back("foreground", foreground == window    ? std::string("window")
                                     : foreground == nullptr ? std::string("none")
                                                             : ClassName(foreground));
    return state;
}

void Print(const State& state) {
    for (const auto& [key, value] : state) std::printf("%s=%s\n", key.c_str(), value.c_str());
}

const std::string* Find(const State& state, const std::string& key) {
    for (const auto& entry : state) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

// Whether the reading is the wanted value or one of its '|'-separated
// alternatives.
bool OneOf(const std::string& reading, const std::string& wanted) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = wanted.find('|', start);
        if (wanted.compare(start, bar == std::string::npos ? std::string::npos : bar - start, reading) == 0) {
            return true;
        }
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

HWND WaitForMainWindow(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = FindMainWindow()) return window;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(PollIntervalMs);
    }
}

DWORD Number(const char* text) { return static_cast<DWORD>(std::strtoul(text, nullptr, 0)); }

int Fail(const char* message) {
    std::printf("error: %s\n", message);
    return 1;
}

int NoMainWindow() {
    std::printf("error: no window of class %s captioned %s\n", MainWindowClassName, MainWindowCaption);
    return 1;
}

// find TIMEOUT_MS: waits until the main window exists.
int FindCommand(DWORD timeoutMs) {
    if (WaitForMainWindow(timeoutMs) == nullptr) return NoMainWindow();
    std::printf("window=found\n");
    return 0;
}

int StateCommand() {
    HWND window = FindMainWindow();
    if (window == nullptr) return NoMainWindow();
    Print(ReadState(window));
    return 0;
}

// expect TIMEOUT_MS KEY=VALUE...: waits until every reading matches (VALUE
// may list alternatives: A|B); on time-out prints what differs and the
// whole reading.
int ExpectCommand(DWORD timeoutMs, int count, char** expectations) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindMainWindow();
        State state;
        if (window != nullptr) state = ReadState(window);
        std::vector<std::string> mismatches;
        for (int i = 0; i < count; ++i) {
            const std::string expectation = expectations[i];
            const auto equals = expectation.find('=');
            const std::string key = expectation.substr(0, equals);
            const std::string wanted = equals == std::string::npos ? "" : expectation.substr(equals + 1);
            const std::string* found = Find(state, key);
            if (found == nullptr || !OneOf(*found, wanted)) {
                mismatches.push_back(key + ": expected '" + wanted + "', found '" + (found ? *found : "<none>") + "'");
            }
        }
        if (mismatches.empty()) return 0;
        if (GetTickCount() - start >= timeoutMs) {
            for (const std::string& mismatch : mismatches) std::printf("mismatch %s\n", mismatch.c_str());
            if (window == nullptr) return NoMainWindow();
            Print(state);
            return 1;
        }
        Sleep(PollIntervalMs);
    }
}

// tray LPARAM...: the notification icon's reports of mouse events, posted
// in this order.
int TrayCommand(int count, char** mouseMessages) {
    HWND window = FindMainWindow();
    if (window == nullptr) return NoMainWindow();
    for (int i = 0; i < count; ++i) {
        PostMessageA(window, TrayCallbackMessage, TrayIconId, static_cast<LPARAM>(Number(mouseMessages[i])));
    }
    return 0;
}

// close: what the close box sends.
int CloseCommand() {
    HWND window = FindMainWindow();
    if (window == nullptr) return NoMainWindow();
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

// activate: what a window manager does for a click on the window when the
// window is not the foreground one; keys go to the foreground window.
int ActivateCommand() {
    HWND window = FindMainWindow();
    if (window == nullptr) return NoMainWindow();
    return SetForegroundWindow(window) ? 0 : Fail("the window did not come to the foreground");
}

// shell lose|restart|icon: what a shell that ends and starts again does to
// the program's notification icon: loses it; tells every top-level window
// "TaskbarCreated"; icon prints icon=1 while the shell holds it (a change
// of nothing succeeds only then).
int ShellCommand(const std::string& action) {
    if (action == "restart") {
        return PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0) ? 0 : Fail("no broadcast");
    }
    HWND window = FindMainWindow();
    if (window == nullptr) return NoMainWindow();
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = window;
    icon.uID = TrayIconId;
    if (action == "lose") return Shell_NotifyIconA(NIM_DELETE, &icon) ? 0 : Fail("the shell held no icon");
    std::printf("icon=%d\n", Shell_NotifyIconA(NIM_MODIFY, &icon) ? 1 : 0);
    return 0;
}

// resume: what the system sends every top-level window when it wakes
// from sleep, in this order; prints the program's answer to each.
int ResumeCommand() {
    HWND window = FindMainWindow();
    if (window == nullptr) return NoMainWindow();
    for (const WPARAM event : {WPARAM{PBT_APMRESUMEAUTOMATIC}, WPARAM{PBT_APMRESUMESUSPEND}}) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(window, WM_POWERBROADCAST, event, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 10000,
                                &answer) == 0) {
            return Fail("no answer to WM_POWERBROADCAST");
        }
        std::printf("answer=%lu\n", static_cast<unsigned long>(answer));
    }
    return 0;
}

// resource FILE TYPE NAME: finds a resource the way the program's own
// lookups do, names in any case, and prints its size.
int ResourceCommand(const char* file, const char* type, const char* name) {
    HMODULE module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return Fail("cannot load the module");
    HRSRC resource = FindResourceA(module, name, type);
    if (resource == nullptr) return Fail("no such resource");
    std::printf("size=%lu\n", static_cast<unsigned long>(SizeofResource(module, resource)));
    return 0;
}

int Usage() {
    std::fputs("usage: wine_driver find TIMEOUT_MS | state | expect TIMEOUT_MS KEY=VALUE... | tray LPARAM... | close\n"
               "       | activate | resource FILE TYPE NAME | shell lose|restart|icon | resume\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Plain line ends for the scripts that read the output.
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "find" && argc == 3) return FindCommand(Number(argv[2]));
    if (command == "state" && argc == 2) return StateCommand();
    if (command == "expect" && argc >= 4) return ExpectCommand(Number(argv[2]), argc - 3, argv + 3);
    if (command == "tray" && argc >= 3) return TrayCommand(argc - 2, argv + 2);
    if (command == "close" && argc == 2) return CloseCommand();
    if (command == "activate" && argc == 2) return ActivateCommand();
    if (command == "shell" && argc == 3) return ShellCommand(argv[2]);
    if (command == "resume" && argc == 2) return ResumeCommand();
    if (command == "resource" && argc == 5) return ResourceCommand(argv[2], argv[3], argv[4]);
    return Usage();
}
