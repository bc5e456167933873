// Where a notification icon goes, for each thing a desktop may have: a
// StatusNotifierItem watcher and what it said of hosts, an XEmbed area.
#include <gtest/gtest.h>

#include <ostream>

#include "standin/shell32/tray_host_watcher.h"

namespace standin {

std::ostream& operator<<(std::ostream& out, IconPlace place) {
    switch (place) {
        case IconPlace::StatusNotifierHost: return out << "StatusNotifierHost";
        case IconPlace::XEmbedArea: return out << "XEmbedArea";
        case IconPlace::OwnWindow: return out << "OwnWindow";
    }
    return out << "IconPlace(" << static_cast<int>(place) << ")";
}

}  // namespace standin

namespace {

using standin::IconPlace;
using standin::IconPlaceFor;
using standin::TrayHosts;

// Any window of an X server's.
constexpr xcb_window_t Area = 0x200026;

struct Desktop {
    const char* What;
    TrayHosts Hosts;
    IconPlace Expected;
};

TEST(TrayHostWatcherTest, EachDesktopGetsTheIconWhereItIsDrawn) {
    const Desktop desktops[] = {
        {"nothing at all", {false, false, XCB_WINDOW_NONE}, IconPlace::OwnWindow},
        {"a watcher that said no host shows items", {true, true, XCB_WINDOW_NONE}, IconPlace::OwnWindow},
        {"a watcher with a host (or not yet answered)", {true, false, XCB_WINDOW_NONE}, IconPlace::StatusNotifierHost},
        {"a watcher with a host beside an XEmbed area", {true, false, Area}, IconPlace::StatusNotifierHost},
        {"an XEmbed area alone", {false, false, Area}, IconPlace::XEmbedArea},
        {"an XEmbed area and a watcher without host", {true, true, Area}, IconPlace::XEmbedArea},
        // A "no" from a watcher that has gone again means nothing.
        {"no watcher, an old no, no area", {false, true, XCB_WINDOW_NONE}, IconPlace::OwnWindow},
        {"no watcher, an old no, an XEmbed area", {false, true, Area}, IconPlace::XEmbedArea},
    };
    for (const Desktop& desktop : desktops)
        EXPECT_EQ(IconPlaceFor(desktop.Hosts), desktop.Expected) << desktop.What;
}

}  // namespace
