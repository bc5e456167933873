// Bringing the toolkit up: only where a display can be reached, and never
// by letting the toolkit abort the process. Each case runs in a child
// process of its own, with its own environment.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "standin/host/platform_start.h"
#include "win32.h"

namespace {

// Runs check in a child with the given environment; its result is the
// child's exit code, 0 for success.
int InChild(const std::function<void()>& environment, const std::function<int()>& check) {
    const pid_t child = fork();
    if (child == 0) {
        environment();
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return 1000 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return WEXITSTATUS(status);
}

char programName[] = "tockmar";
char soundArgument[] = "-platform";
char* arguments[] = {programName, soundArgument, nullptr};

int TryWindow() {
    standin::StartPlatform(2, arguments);
    WNDCLASSEXA cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "Probe";
    const bool registered = RegisterClassExA(&cls) != 0;
    HWND window = CreateWindowExA(0, "Probe", "Probe", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    if (std::string(GetCommandLineA()) != "tockmar -platform") return 20;
    if (registered != (window != nullptr)) return 21;
    return window != nullptr ? 10 : 11;
}

constexpr int CameUp = 10;
constexpr int StayedDown = 11;

// The child's display settings: null takes a variable away. Never Wayland.
std::function<void()> Environment(const char* platform, const char* display) {
    return [platform, display] {
        unsetenv("WAYLAND_DISPLAY");
        for (auto [name, value] : {std::pair{"QT_QPA_PLATFORM", platform}, std::pair{"DISPLAY", display}}) {
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    };
}

TEST(StartPlatform, WithoutADisplayWindowsFailAndNothingAborts) {
    EXPECT_EQ(InChild(Environment(nullptr, ":4711"), TryWindow), StayedDown);
    EXPECT_EQ(InChild(Environment("xcb", ":4711"), TryWindow), StayedDown);
    EXPECT_EQ(InChild(Environment(nullptr, nullptr), TryWindow), StayedDown);
}

TEST(StartPlatform, OffscreenComesUpWithoutAServer) {
    EXPECT_EQ(InChild(Environment("offscreen", nullptr), TryWindow), CameUp);
}

// An X server of the test's own, on a display it picks itself.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: the children come one after the other; a server that
            // resets when its last client leaves has a desktop test.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The number may come in more than one write, the line's end last;
        // the pipe stays open, since a server whose write fails gives up.
        Pipe = fds[0];
        std::string number;
        char c = 0;
        while (read(Pipe, &c, 1) == 1 && c != '\n') number += c;
        if (!number.empty()) Display = ":" + number;
    }
    ~OwnXServer() {
        if (Pipe >= 0) close(Pipe);
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }
    pid_t Pid = -1;
    int Pipe = -1;
    std::string Display;
};

TEST(StartPlatform, AReachableXServerBringsTheToolkitUp) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    OwnXServer server;
    ASSERT_FALSE(server.Display.empty()) << "Xvfb did not start";
    const auto display = Environment(nullptr, server.Display.c_str());
    EXPECT_EQ(InChild(display, TryWindow), CameUp) << "on display " << server.Display;
    EXPECT_EQ(InChild(display,
                      [] {
                          standin::StartPlatform(2, arguments);
                          return GetSystemMetrics(SM_CXSCREEN) == 1024 && GetSystemMetrics(SM_CYSCREEN) == 768 ? 0
                                                                                                               : 1;
                      }),
              0);
}

}  // namespace
