// Watches the X server for the moments the benchmarks time: a program's
// window mapped, a tray icon docked, a window hidden and shown again.
// Times are CLOCK_MONOTONIC milliseconds, printed as they happen.
//
//   xwatch map NAME -- COMMAND...   starts COMMAND, waits for a window named
//                                   NAME to be mapped: "PID MS"
//   xwatch dock [--alarm] -- COMMAND...
//                                   starts COMMAND, waits for a window to be
//                                   reparented away from the root (a tray
//                                   icon docking): "PID MS"; with --alarm
//                                   then waits for the next top-level map:
//                                   "alarm MS-SINCE-DOCK"
//   xwatch cycle WINDOW -- COMMAND...
//                                   runs COMMAND (keys for the window),
//                                   waits until WINDOW is unmapped ("hidden
//                                   MS MS-SINCE-KEY") and mapped again ("shown
//                                   MS MS-SINCE-HIDDEN MS-SINCE-KEY"), the key
//                                   being the last one pressed before the hide
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "xwatch: %s\n", what);
    std::exit(2);
}

struct Connection {
    xcb_connection_t* Handle = nullptr;
    xcb_window_t Root = 0;

    Connection() {
        Handle = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(Handle)) Fail("cannot reach the X server");
        Root = xcb_setup_roots_iterator(xcb_get_setup(Handle)).data->root;
    }
    ~Connection() { xcb_disconnect(Handle); }

    void Select(xcb_window_t window, uint32_t mask) {
        xcb_change_window_attributes(Handle, window, XCB_CW_EVENT_MASK, &mask);
        // A round trip, so that the selection holds before anything is started.
        std::free(xcb_get_input_focus_reply(Handle, xcb_get_input_focus(Handle), nullptr));
    }

    std::string Name(xcb_window_t window) {
        auto cookie = xcb_get_property(Handle, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(Handle, cookie, nullptr), &std::free);
        if (!reply) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    bool Mapped(xcb_window_t window) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(Handle, xcb_get_window_attributes(Handle, window), nullptr), &std::free);
        return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    // The next event of one of the given kinds.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Next() {
        xcb_generic_event_t* event = xcb_wait_for_event(Handle);
        if (event == nullptr) Fail("the X connection broke");
        return {event, &std::free};
    }
};

pid_t Start(char** command) {
    const pid_t pid = fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
        // Our standard output carries only the figures.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(command[0], command);
        std::perror("xwatch: exec");
        _exit(127);
    }
    return pid;
}

int Kind(const xcb_generic_event_t& event) { return event.response_type & 0x7F; }

int WaitForMap(Connection& x, std::string_view name, char** command) {
    x.Select(x.Root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    const double start = NowMs();
    const pid_t pid = Start(command);
    for (;;) {
        auto event = x.Next();
        if (Kind(*event) == XCB_CREATE_NOTIFY) {
            // A window manager maps the window inside its frame, where the
            // root does not see it: the window itself reports it.
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(x.Handle, created->window, XCB_CW_EVENT_MASK, &mask);
            // A quick program can map its window before the selection holds,
            // and the map is then told to no one: asked for after it, the
            // window's state says so.
            if (x.Mapped(created->window) && x.Name(created->window) == name) {
                std::printf("%d %.2f\n", static_cast<int>(pid), NowMs() - start);
                return 0;
            }
            continue;
        }
        if (Kind(*event) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (x.Name(map->window) == name) {
            std::printf("%d %.2f\n", static_cast<int>(pid), NowMs() - start);
            return 0;
        }
    }
}

int WaitForDock(Connection& x, bool alarm, char** command) {
    x.Select(x.Root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    const double start = NowMs();
    const pid_t pid = Start(command);
    double docked = 0;
    for (;;) {
        auto event = x.Next();
        if (docked == 0 && Kind(*event) == XCB_REPARENT_NOTIFY) {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event.get());
            if (reparent->parent == x.Root) continue;
            docked = NowMs();
            std::printf("%d %.2f\n", static_cast<int>(pid), docked - start);
            std::fflush(stdout);
            if (!alarm) return 0;
        } else if (docked != 0 && Kind(*event) == XCB_MAP_NOTIFY) {
            // Whatever shows first after the dock is the alarm: popup or window.
            std::printf("alarm %.2f\n", NowMs() - docked);
            return 0;
        }
    }
}

int WatchCycle(Connection& x, xcb_window_t window, char** command) {
    // Keys too: the last key pressed before the window hides is the one that
    // started the countdown, seen as the program sees it.
    x.Select(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS);
    const pid_t keys = Start(command);
    double hidden = 0;
    double pressed = 0;
    for (;;) {
        auto event = x.Next();
        if (Kind(*event) == XCB_KEY_PRESS && hidden == 0) {
            pressed = NowMs();
        } else if (Kind(*event) == XCB_UNMAP_NOTIFY && hidden == 0) {
            hidden = NowMs();
            std::printf("hidden %.2f %.2f\n", hidden, hidden - pressed);
        } else if (Kind(*event) == XCB_MAP_NOTIFY && hidden != 0) {
            const double shown = NowMs();
            std::printf("shown %.2f %.2f %.2f\n", shown, shown - hidden, shown - pressed);
            break;
        } else if (Kind(*event) == XCB_DESTROY_NOTIFY) {
            Fail("the window went away");
        }
    }
    int status = 0;
    waitpid(keys, &status, 0);
    return 0;
}

// Everything after "--".
char** CommandAfter(int argc, char** argv, int from) {
    for (int i = from; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc) return argv + i + 1;
    Fail("no command after --");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) Fail("usage: xwatch map NAME -- CMD | dock [--alarm] -- CMD | cycle WINDOW -- CMD");
    const std::string_view mode = argv[1];
    Connection x;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (mode == "map") return WaitForMap(x, argv[2], CommandAfter(argc, argv, 3));
    if (mode == "dock") return WaitForDock(x, std::strcmp(argv[2], "--alarm") == 0, CommandAfter(argc, argv, 2));
    if (mode == "cycle")
        return WatchCycle(x, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)),
                          CommandAfter(argc, argv, 3));
    Fail("unknown mode");
}
