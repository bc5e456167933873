#include "user32/power_broadcast.h"

#include "user32/window_handles.h"

namespace standin {

void ReportResume() {
    for (const WPARAM event : {WPARAM{PBT_APMRESUMEAUTOMATIC}, WPARAM{PBT_APMRESUMESUSPEND}}) {
        for (HWND window : WindowsInCreationOrder())
            if ((window->Style & WS_CHILD) == 0) PostMessageA(window, WM_POWERBROADCAST, event, 0);
    }
}

}  // namespace standin
