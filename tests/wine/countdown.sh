#!/bin/bash
# Countdowns in one run of the program: one that rings at once, one that is
# looked at through the notification icon and re-armed; the close box ends it.
# Arguments: tockmar.exe wine_driver.exe work-directory
source "$(dirname "$0")/lib.sh"

start_screen
start_wine
start_program

# What the system sends after a sleep; the program answers TRUE to each.
resume() {
  local answers
  answers=$(driver resume) || fail "resume: $answers"
  [ "$answers" = $'answer=1\nanswer=1' ] || fail "answers to the resume: $answers"
}

# Waking without a countdown rings nothing: the status stays empty.
resume
sleep 1.5
expect status.text= window.visible=1

# Zero minutes: the window hides and the alarm rings at once.
type_text "0"
press Return
expect "status.text=Fertig" button.text=\&Start remaining.text= window.visible=1 focus=edit

# Responsive after the chime: keys edit the field again, "Fertig" stays.
type_text "5"
expect edit.text=05 "status.text=Fertig"

# Five minutes, then the icon's left-button release shows what remains.
press BackSpace BackSpace
type_text "5"
expect edit.text=5
press Return
expect window.visible=0 "status.text=Tockmar l\xE4uft"
tray 0x202
expect window.visible=1 button.text=weiter "remaining.text=noch: 6|noch: 5" focus=edit

# Enter only hides the window again while the countdown runs.
press Return
expect window.visible=0 button.text=weiter edit.text=5

# The shell's messages reach the real window: a press does nothing, the
# right button's release toggles too. (Every mouse message, one by one, is
# the program's own test; a real click on a real tray is the desktop's.)
tray 0x0201 0x0205
expect window.visible=1 "remaining.text=noch: 6|noch: 5"
tray 0x0205
expect window.visible=0
tray 0x0202
expect window.visible=1

# A digit re-arms: the button offers a new start, both labels are cleared.
type_text "7"
expect edit.text=57 button.text=Start status.text= remaining.text= window.visible=1

# The new start replaces the old countdown and keeps the icon.
press Return
expect window.visible=0 "status.text=Tockmar l\xE4uft"
tray 0x0202
expect window.visible=1 button.text=weiter "remaining.text=noch: 58|noch: 57"

# A wake while a countdown waits leaves it ringing at its time: a minute
# after Enter, neither at once nor a minute after the wake. The resume sets
# the timer anew from the tick count, which (woken without having slept)
# went on with the timer.
press BackSpace BackSpace
type_text "1"
expect edit.text=1 button.text=Start
press Return
started=$KEYS_SENT_NS
expect window.visible=0 "status.text=Tockmar l\xE4uft"
sleep 15
resume
sleep 1.5
expect window.visible=0 "status.text=Tockmar l\xE4uft"
driver expect 90000 window.visible=1 || fail "the countdown did not ring"
rang_after_ms=$((($(date +%s%N) - started) / 1000000))
log "rang ${rang_after_ms} ms after Enter"
# Never early, to the tick count's step; late by the driver's polling and
# its own start and end under a loaded Wine.
[ "$rang_after_ms" -ge 59950 ] && [ "$rang_after_ms" -le 66000 ] ||
  fail "rang ${rang_after_ms} ms after Enter, not a minute"
expect "status.text=Fertig"

close_window
expect_exit 0
scenario_passed
