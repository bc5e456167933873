/*
 * Shows a notification icon inside an XEmbed area: it makes a small native window, asks the area
 * by client message to take it in, and paints the icon over transparency or over a copy of the
 * area's background. The constructor settles the transparency before the native window exists and
 * asks for docking last, once there is a window id to send. From then on nativeEvent() waits for a
 * sign that the area has taken the window, sets Embedded, which ReadyToShow() reports, and shows
 * the window. Each paint then starts from a fresh background.
 */
#include "shell32/xembed_tray_icon.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <utility>

#include "host/screen_selection.h"

namespace standin {

namespace {

// The size an icon asks for; most areas give it their own.
constexpr int StartSize = 22;
constexpr uint32_t SystemTrayRequestDock = 0;
constexpr uint32_t XEmbedEmbeddedNotify = 0;

// The depth of one of the screen's visuals; 0 for none.
int VisualDepth(xcb_connection_t* connection, xcb_visualid_t visual) {
    // A visual is listed under the depth it belongs to, so the search goes through each screen's
    // depths and returns the depth of the list that holds the id.
    for (xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
         xcb_screen_next(&screens)) {
        for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0;
             xcb_depth_next(&depths)) {
            for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == visual) return depths.data->depth;
            }
        }
    }
    return 0;
}

}  // namespace

XEmbedTrayIcon::XEmbedTrayIcon(std::function<void(UINT mouseMessage)> report, xcb_window_t area)
    : IconWindow(std::move(report), Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint),
      Area_(area), XEmbedAtom(InternAtom("_XEMBED")) {
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMinimumSize(StartSize, StartSize);
    resize(StartSize, StartSize);
    // An area that paints with alpha takes icons of its visual; the others
    // show their own background through an icon's, which the icon copies
    // before it paints (a window of the area's depth only).
    Translucent = AreaHasAlpha();
    // Must come before winId() below: that call creates the native window, whose visual cannot be
    // changed afterwards.
    setAttribute(Qt::WA_TranslucentBackground, Translucent);
    xcb_connection_t* connection = ToolkitXConnection();
    const auto window = static_cast<xcb_window_t>(winId());
    if (connection != nullptr && !Translucent) {
        // The X server accepts a parent-relative background only when the window has its parent's
        // depth, hence not for a translucent window.
        const uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
        xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &parentRelative);
    }
    RequestDock();
}

bool XEmbedTrayIcon::AreaHasAlpha() const {
    xcb_connection_t* connection = ToolkitXConnection();
    if (connection == nullptr) return false;
    const xcb_atom_t visualAtom = InternAtom("_NET_SYSTEM_TRAY_VISUAL");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, Area_, visualAtom, XCB_ATOM_VISUALID, 0, 1), nullptr);
    bool alpha = false;
    // The length is in bytes, and one visual id takes 4. An area without the property gives a
    // length of 0 and counts as one without alpha.
    if (reply != nullptr && xcb_get_property_value_length(reply) >= 4) {
        const auto visual = *static_cast<const xcb_visualid_t*>(xcb_get_property_value(reply));
        alpha = VisualDepth(connection, visual) == 32;
    }
    std::free(reply);
    return alpha;
}

void XEmbedTrayIcon::RequestDock() {
    xcb_connection_t* connection = ToolkitXConnection();
    if (connection == nullptr || Area_ == XCB_WINDOW_NONE) return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = Area_;
    request.type = InternAtom("_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = SystemTrayRequestDock;
    request.data.data32[2] = static_cast<uint32_t>(winId());
    // With an empty event mask the server delivers the event to the client that created the area's
    // window.
    xcb_send_event(connection, 0, Area_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    // No reply is waited for, so without the flush the request could stay in the output buffer.
    xcb_flush(connection);
}

bool XEmbedTrayIcon::nativeEvent(const QByteArray& eventType, void* message, qintptr*) {
    if (Embedded || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    bool embedded = false;
    // The top bit marks an event sent by another client, as the area's message is: 0xA1 becomes
    // 0x21, XCB_CLIENT_MESSAGE.
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_CLIENT_MESSAGE) {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        embedded = client->type == XEmbedAtom && client->data.data32[1] == XEmbedEmbeddedNotify;
    } else if (type == XCB_MAP_NOTIFY) {
        // An area that maps the icon without saying it has embedded it.
        embedded = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == static_cast<xcb_window_t>(winId());
    }
    if (embedded) {
        // Set before show(), so that ReadyToShow() already answers true while the window is being
        // shown.
        Embedded = true;
        show();
    }
    // The event is only observed; the toolkit still has to handle it.
    return false;
}

// Waits for the server's answer at each call. The clearing asks for no expose events, which would
// otherwise lead to another paint and another clearing. An empty image tells paintEvent() to fill
// with the palette's colour instead.
QImage XEmbedTrayIcon::Background() {
    xcb_connection_t* connection = ToolkitXConnection();
    if (connection == nullptr) return {};
    const auto window = static_cast<xcb_window_t>(winId());
    const auto w = static_cast<uint16_t>(width()), h = static_cast<uint16_t>(height());
    // The window's own background is its parent's: cleared, it shows what
    // the area drew there.
    xcb_clear_area(connection, 0, window, 0, 0, w, h);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, w, h, ~0u), nullptr);
    QImage image;
    // The image below is read as 4 bytes a pixel, so 22 by 22 pixels need at least 1936 bytes.
    if (reply != nullptr && reply->depth == 24 &&
        xcb_get_image_data_length(reply) >= static_cast<int>(w) * h * 4) {
        // The QImage only wraps the reply's memory; copy() gives it its own before the reply is
        // freed.
        image = QImage(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32).copy();
    }
    std::free(reply);
    return image;
}

void XEmbedTrayIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Translucent) {
        // Source mode overwrites the old pixels, alpha included; painting transparency over them
        // would leave the previous icon visible.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (const QImage background = Background(); !background.isNull()) {
        painter.drawImage(0, 0, background);
    } else {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
    // The largest centred square: in a window of 30 by 22 the icon is 22 wide and starts at x = 4,
    // y = 0.
    const int side = qMin(width(), height());
    Icon.paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

}  // namespace standin
