#!/bin/bash
# Countdowns in one run of the program: one that rings at once, one that is
# looked at through the notification icon and re-armed; the close box ends it.
# Arguments: tockmar.exe wine_driver.exe work-directory
source "$(dirname "$0")/lib.sh"

start_screen
start_wine
start_program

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

# Presses, double-clicks and moves do nothing; each release toggles.
tray 0x0201 0x0205
expect window.visible=1 "remaining.text=noch: 6|noch: 5"
tray 0x0203 0x0202
expect window.visible=0
tray 0x0200 0x0205
expect window.visible=1

# A digit re-arms: the button offers a new start, both labels are cleared.
type_text "7"
expect edit.text=57 button.text=Start status.text= remaining.text= window.visible=1

# The new start replaces the old countdown and keeps the icon.
press Return
expect window.visible=0 "status.text=Tockmar l\xE4uft"
tray 0x0202
expect window.visible=1 button.text=weiter "remaining.text=noch: 58|noch: 57"

close_window
expect_exit 0
scenario_passed
