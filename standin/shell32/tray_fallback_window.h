// Where the desktop has no notification area at all: a notification icon
// shown in a small top-most window of its own, so that a hidden window can
// still be brought back.
#pragma once

#include "shell32/icon_window.h"

namespace standin {

class TrayFallbackWindow final : public IconWindow {
public:
    explicit TrayFallbackWindow(std::function<void(UINT mouseMessage)> report);

protected:
    void Prepare() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceOnScreen();
};

}  // namespace standin
