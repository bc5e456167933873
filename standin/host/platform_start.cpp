#include "host/platform_start.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "kernel32/process.h"

namespace standin {

namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The probe's connection, held until the toolkit has its own: a server
// resets when its last client leaves, and on a bare server the probe is the
// only client, so closing it first would take the server away from the
// toolkit's connection that follows.
struct HeldXConnection {
    void* library = nullptr;
    void* connection = nullptr;
    void (*disconnect)(void*) = nullptr;
};
HeldXConnection heldX;

void ReleaseXProbe() {
    if (heldX.connection != nullptr) heldX.disconnect(heldX.connection);
    if (heldX.library != nullptr) dlclose(heldX.library);
    heldX = {};
}

// Asks libxcb itself, loaded only for this: the toolkit aborts the process
// when it cannot reach the X server, so it must not be asked to try.
bool XServerReachable() {
    if (heldX.connection != nullptr) return true;
    if (Environment("DISPLAY").empty()) return false;
    void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
    heldX.library = library;
    if (!connect || !hasError || !disconnect) {
        ReleaseXProbe();
        return false;
    }
    heldX.disconnect = disconnect;
    heldX.connection = connect(nullptr, nullptr);
    // A failed connection is an object too, and is freed the same way.
    const bool reachable = heldX.connection != nullptr && hasError(heldX.connection) == 0;
    if (!reachable) ReleaseXProbe();
    return reachable;
}

bool WaylandReachable() {
    const std::string_view display = Environment("WAYLAND_DISPLAY");
    if (display.empty()) return false;
    std::string path(display);
    if (path.front() != '/') {
        const std::string_view runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reachable = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return reachable;
}

// Whether one of the platforms the toolkit would pick can come up. Unless
// the user chose one, X goes first even beside Wayland (XWayland): only
// there can a window stay above the others and be placed where the
// program puts it.
bool DisplayReachable() {
    const std::string_view chosen = Environment("QT_QPA_PLATFORM");
    if (chosen.empty()) {
        if (!XServerReachable()) return WaylandReachable();
        setenv("QT_QPA_PLATFORM", "xcb", 0);
        return true;
    }
    std::size_t begin = 0;
    while (begin <= chosen.size()) {
        const std::size_t end = std::min(chosen.find(';', begin), chosen.size());
        const std::string_view entry = chosen.substr(begin, end - begin);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (name == "xcb") {
            if (XServerReachable()) return true;
        } else if (name.substr(0, 7) == "wayland") {
            if (WaylandReachable()) return true;
        } else if (!name.empty()) {
            return true;  // offscreen, minimal, vnc and the like need no server
        }
        begin = end + 1;
    }
    return false;
}

}  // namespace

void StartPlatform(int argc, char** argv) {
    SetProcessCommandLine(JoinCommandLine(argc, argv));
    if (QCoreApplication::instance() != nullptr) return;
    if (!DisplayReachable()) {
        ReleaseXProbe();
        return;
    }
    // The toolkit sees only the program's name: the user's arguments are
    // the program's, and a sound file named like a toolkit option stays one.
    static std::string name = argc > 0 && argv[0] != nullptr ? argv[0] : "tockmar";
    static char* toolkitArgv[] = {name.data(), nullptr};
    static int toolkitArgc = 1;
    // IBus takes each key to its end before the next, as the platform's
    // input method does: handed on unanswered, a key typed right after the
    // blank that ends a Unicode entry went to IBus's slow panel extension,
    // still taking that entry's keys, and was lost. The input router keeps
    // the keys behind the text IBus sends.
    setenv("IBUS_ENABLE_SYNC_MODE", "1", 0);
    auto* application = new QApplication(toolkitArgc, toolkitArgv);
    application->setQuitOnLastWindowClosed(false);
    ReleaseXProbe();
}

bool ToolkitRunning() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace standin
