# The stand-in's windowing core: windows, messages, controls, keyboard,
# notification icons, clocks and the test seam.
set(STANDIN_CORE_SOURCES
  standin/window_registry.cpp
  standin/frame_window.cpp
  standin/accessibility.cpp
  standin/window_activation.cpp
  standin/message_queue.cpp
  standin/timers.cpp
  standin/clock.cpp
  standin/keyboard.cpp
  standin/input_router.cpp
  standin/edit_control.cpp
  standin/button_control.cpp
  standin/static_control.cpp
  standin/control_font.cpp
  standin/gdi.cpp
  standin/icon_image.cpp
  standin/notify_icon.cpp
  standin/tray_fallback_window.cpp
  standin/tray_host_watcher.cpp
  standin/power_events.cpp
  standin/classic_look.cpp
  standin/kernel.cpp
  standin/resource_loading.cpp
  standin/platform_start.cpp
  standin/testing.cpp
)
