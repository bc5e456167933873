// Pings a window as a window manager does (_NET_WM_PING) for a while, one
// ping at a time, and tells the longest a ping waited for its answer: how
// long the program at most did not handle its messages.
//   wm_ping WINDOW SECONDS
// Prints "pings N answered M longest MS" (a ping still unanswered at the
// end counts until then); exits 1 when the display or the window cannot
// be reached.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: wm_ping WINDOW SECONDS\n", stderr);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto length = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::atof(argv[2])));
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("wm_ping: no display\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    // The answer goes to the root window, for those who listen there to
    // its structure (the toolkit's choice) or to its children's.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);

    int sent = 0;
    int answered = 0;
    Clock::duration longest{};
    const auto end = Clock::now() + length;
    while (Clock::now() < end) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = static_cast<std::uint32_t>(++sent);
        message.data.data32[2] = window;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        const auto pinged = Clock::now();
        bool back = false;
        while (!back && Clock::now() < end) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    back = back || (reply->type == protocols && reply->data.data32[0] == ping &&
                                    reply->data.data32[1] == static_cast<std::uint32_t>(sent));
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection) != 0) {
                std::fputs("wm_ping: the display went away\n", stderr);
                return 1;
            }
            if (back) break;
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&descriptor, 1, 10);
        }
        longest = std::max(longest, Clock::now() - pinged);
        if (!back) break;
        ++answered;
        // A window manager pings now and then, not all the time.
        poll(nullptr, 0, 50);
    }
    std::printf("pings %d answered %d longest %lld\n", sent, answered,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    xcb_disconnect(connection);
    return 0;
}
