#!/bin/bash
# A shell that ends and starts again: the icon of a hidden countdown is lost
# as the shell loses it, the shell says "TaskbarCreated", the icon comes
# back in Wine's own tray window and a real click on it shows the window.
# Arguments: tockmar.exe wine_driver.exe work-directory
source "$(dirname "$0")/lib.sh"

start_screen
start_wine
start_program

# icon_held 1|0: the shell holds the program's icon, or not, within the
# time-out.
icon_held() {
  local reading waited=0
  until reading=$(driver shell icon) && [ "$reading" = "icon=$1" ]; do
    [ "$waited" -ge 200 ] && fail "the shell's icon: $reading, expected icon=$1"
    sleep 0.1
    waited=$((waited + 1))
  done
  log "ok: icon=$1"
}
# Without an XEmbed tray, Wine shows the icons in a window of its own while
# there are any: explorer's one shown window at least an icon high, named
# "Wine System Tray" up to Wine 8 and nameless since.
tray_window() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^explorer\.exe$'); do
    xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { exit !(w >= 16 && h >= 16) }' &&
      { echo "$id"; return 0; }
  done
  return 1
}
wait_for_tray_window() {
  local waited=0
  until tray_window >/dev/null; do
    [ "$waited" -ge 200 ] && fail "no shown window of Wine's tray: $(xwininfo -root -tree)"
    sleep 0.1
    waited=$((waited + 1))
  done
}

type_text "5"
press Return
expect window.visible=0 "status.text=Tockmar l\xE4uft"
icon_held 1

driver shell lose >/dev/null || fail "could not take the icon away"
icon_held 0
driver shell restart >/dev/null || fail "could not broadcast TaskbarCreated"
icon_held 1
expect window.visible=0

# A real left click on the icon: the first place in the tray window.
wait_for_tray_window
info=$(xwininfo -id "$(tray_window)")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
h=$(sed -n 's/.*Height: *//p' <<<"$info")
xdotool mousemove --sync $((x + h / 2)) $((y + h / 2)) click 1
expect window.visible=1 button.text=weiter "remaining.text=noch: 6|noch: 5"

# And the window hides behind it again.
press Return
expect window.visible=0
icon_held 1

close_window
expect_exit 0
scenario_passed
