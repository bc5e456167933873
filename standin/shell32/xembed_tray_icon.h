// A notification icon docked in the X screen's XEmbed notification area
// (the system tray protocol): a small window of the program's own that the
// area takes in and sizes.
#pragma once

#include <xcb/xcb.h>

#include "shell32/icon_window.h"

namespace standin {

class XEmbedTrayIcon final : public IconWindow {
public:
    // Docks with the area whose window is area.
    XEmbedTrayIcon(std::function<void(UINT mouseMessage)> report, xcb_window_t area);
    // The area it asked to be docked in; a new area takes a new icon.
    xcb_window_t Area() const { return Area_; }

protected:
    // Mapped by the area once it has taken the window in: a window mapped
    // before, on the screen's root, is taken for one not yet shown (Gtk's
    // areas give it no room).
    bool ReadyToShow() const override { return Embedded; }
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether the area paints with an alpha channel that its icons may use.
    bool AreaHasAlpha() const;
    // What the area shows behind the window, where it has no alpha.
    QImage Background();
    void RequestDock();

    xcb_window_t Area_;
    xcb_atom_t XEmbedAtom;
    bool Translucent = false;
    bool Embedded = false;
};

}  // namespace standin
