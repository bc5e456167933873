# The program on a real X desktop: each test starts its own Xvfb, openbox
# and, where it wants one, a tray; sound goes to a silent ALSA device.
set(desktop_dir ${CMAKE_CURRENT_LIST_DIR}/desktop)
set(desktop_screenshots ${CMAKE_CURRENT_BINARY_DIR}/desktop/screenshots)

add_test(NAME desktop.window
  COMMAND bash ${desktop_dir}/window.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${desktop_screenshots})
add_test(NAME desktop.tray_icon COMMAND bash ${desktop_dir}/icon.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} tray)
add_test(NAME desktop.icon_without_tray
  COMMAND bash ${desktop_dir}/icon.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} none)
add_test(NAME desktop.tray_coming_and_going
  COMMAND bash ${desktop_dir}/tray_change.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
add_test(NAME desktop.bare_server COMMAND bash ${desktop_dir}/bare_server.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
add_test(NAME desktop.alarm_window
  COMMAND bash ${desktop_dir}/alarm_window.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${desktop_screenshots}/alarm)
add_test(NAME desktop.no_display COMMAND bash ${desktop_dir}/no_display.sh $<TARGET_FILE:tockmar>)
add_test(NAME desktop.screen_reader
  COMMAND bash ${desktop_dir}/screen_reader.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
set_tests_properties(desktop.screen_reader PROPERTIES TIMEOUT 90 LABELS desktop)
# What a person hears with Orca, its speech written to a file.
add_test(NAME desktop.orca COMMAND bash ${desktop_dir}/orca.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
set_tests_properties(desktop.orca PROPERTIES TIMEOUT 180 LABELS desktop)
foreach(session both alone)
  add_test(NAME desktop.wayland_${session}
    COMMAND bash ${desktop_dir}/wayland.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${session})
  set_tests_properties(desktop.wayland_${session} PROPERTIES TIMEOUT 90 LABELS desktop)
endforeach()
foreach(mode host later)
  add_test(NAME desktop.status_notifier_${mode}
    COMMAND bash ${desktop_dir}/status_notifier.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${mode})
  set_tests_properties(desktop.status_notifier_${mode} PROPERTIES TIMEOUT 90 LABELS desktop)
endforeach()
add_test(NAME desktop.install COMMAND bash ${desktop_dir}/install.sh ${CMAKE_BINARY_DIR})
set_tests_properties(desktop.window desktop.tray_icon desktop.icon_without_tray desktop.tray_coming_and_going desktop.alarm_window desktop.no_display desktop.install
  PROPERTIES TIMEOUT 90 LABELS desktop)
# Twenty starts, each allowed 30 s to connect and 30 s to show: a start
# that hangs is reported by the script itself, with what it saw.
set_tests_properties(desktop.bare_server PROPERTIES TIMEOUT 300 LABELS desktop)
# Moves the boot clock on with libfaketime's wall clock, as a suspend
# does; preloaded into the sanitizer build too, so built without it.
add_library(boot_clock_shim SHARED ${desktop_dir}/boot_clock_shim.cpp)
target_compile_options(boot_clock_shim PRIVATE -fno-sanitize=all)
target_link_options(boot_clock_shim PRIVATE -fno-sanitize=all)
target_link_libraries(boot_clock_shim PRIVATE tockmar_warnings ${CMAKE_DL_LIBS})
foreach(night spring autumn no_logind)
  add_test(NAME desktop.sleep_${night}
    COMMAND bash ${desktop_dir}/sleep.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} $<TARGET_FILE:boot_clock_shim> ${night})
  set_tests_properties(desktop.sleep_${night} PROPERTIES TIMEOUT 90 LABELS desktop)
endforeach()
add_test(NAME desktop.window_manager_coming_and_going
  COMMAND bash ${desktop_dir}/window_manager.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
set_tests_properties(desktop.window_manager_coming_and_going PROPERTIES TIMEOUT 90 LABELS desktop)
add_test(NAME desktop.synthetic_keys COMMAND bash ${desktop_dir}/synthetic_keys.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
set_tests_properties(desktop.synthetic_keys PROPERTIES TIMEOUT 90 LABELS desktop)
add_test(NAME desktop.fast_typing COMMAND bash ${desktop_dir}/fast_typing.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR})
set_tests_properties(desktop.fast_typing PROPERTIES TIMEOUT 90 LABELS desktop)
foreach(mode layouts ibus)
  add_test(NAME desktop.keyboard_${mode}
    COMMAND bash ${desktop_dir}/keyboard_layouts.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${mode})
  set_tests_properties(desktop.keyboard_${mode} PROPERTIES TIMEOUT 240 LABELS desktop)
endforeach()
foreach(manager openbox xfwm4 xfwm4-prevention kwin)
  foreach(case typing idle)
    add_test(NAME desktop.focus_at_alarm_${manager}_${case}
      COMMAND bash ${desktop_dir}/focus_at_alarm.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${manager} ${case})
    set_tests_properties(desktop.focus_at_alarm_${manager}_${case} PROPERTIES TIMEOUT 120 LABELS desktop)
  endforeach()
endforeach()

# A StatusNotifierItem watcher that answers late whether a host shows items,
# as GNOME Shell does while it starts: yes, no, and no beside an XEmbed tray.
foreach(mode host none tray)
  add_test(NAME desktop.gnome_slow_watcher_${mode}
    COMMAND bash ${desktop_dir}/gnome/slow_watcher.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${mode})
  set_tests_properties(desktop.gnome_slow_watcher_${mode} PROPERTIES TIMEOUT 90 LABELS desktop)
endforeach()

# Each panel people run, on an X server and a session bus of its own (waybar
# on a headless sway), clicked where it draws the icon; lxqt_later: the
# panel comes while the countdown runs. Two minutes of countdown each.
foreach(panel xfce tint2 polybar plasma lxqt waybar)
  add_test(NAME desktop.panel_${panel}
    COMMAND bash ${desktop_dir}/panel.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${panel})
endforeach()
add_test(NAME desktop.panel_lxqt_later
  COMMAND bash ${desktop_dir}/panel.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} lxqt later)
set_tests_properties(desktop.panel_xfce desktop.panel_tint2 desktop.panel_polybar desktop.panel_plasma
  desktop.panel_lxqt desktop.panel_waybar desktop.panel_lxqt_later PROPERTIES TIMEOUT 240 LABELS desktop)

# GNOME Shell, headless, with and without the AppIndicator extension and
# with the extension switched on while the countdown runs; each ends with a
# countdown of a minute. Root only: a namespace of the test's own.
foreach(mode appindicator vanilla later)
  add_test(NAME desktop.gnome_${mode}
    COMMAND bash ${desktop_dir}/gnome.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${mode})
  set_tests_properties(desktop.gnome_${mode} PROPERTIES TIMEOUT 240 LABELS desktop SKIP_RETURN_CODE 77)
endforeach()
# Who has the keyboard at the alarm under GNOME Shell, typed through the
# shell's own virtual keyboard: typing in an xterm across it, and idle.
foreach(case typing idle)
  add_test(NAME desktop.gnome_focus_at_alarm_${case}
    COMMAND bash ${desktop_dir}/gnome/focus_at_alarm.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} ${case})
  set_tests_properties(desktop.gnome_focus_at_alarm_${case} PROPERTIES TIMEOUT 120 LABELS desktop SKIP_RETURN_CODE 77)
endforeach()

# The chime through the sound servers people run, each on a null sink
# recorded from its monitor: PulseAudio and PipeWire through ALSA's pulse
# plugin, PipeWire through its own ALSA plugin. A server that comes up
# after a silent alarm, one that hangs, a mono file named front-centre.
# wm_ping asks the window, as a window manager does, whether it answers.
pkg_check_modules(WM_PING_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(wm_ping ${desktop_dir}/wm_ping.cpp)
target_link_libraries(wm_ping PRIVATE tockmar_warnings PkgConfig::WM_PING_XCB)
target_compile_options(wm_ping PRIVATE -fno-sanitize=all)
target_link_options(wm_ping PRIVATE -fno-sanitize=all)
foreach(route pulseaudio pipewire_pulse pipewire_alsa)
  foreach(case late frozen mono)
    add_test(NAME desktop.sound_${route}_${case}
      COMMAND bash ${desktop_dir}/sound_server.sh $<TARGET_FILE:tockmar> ${PROJECT_SOURCE_DIR} $<TARGET_FILE:wm_ping>
        ${route} ${case})
    set_tests_properties(desktop.sound_${route}_${case} PROPERTIES TIMEOUT 150 LABELS desktop)
  endforeach()
endforeach()
