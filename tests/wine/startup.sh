#!/bin/bash
# Start-up, typing and wrong input in one run of the program; Esc ends it.
# Arguments: tockmar.exe wine_driver.exe work-directory
source "$(dirname "$0")/lib.sh"

start_screen
start_wine

# The names the program uses find its resources whatever their case.
expect_resource() {
  local reading
  reading=$(driver resource "$(windows_path "$PROGRAM_EXE")" "$1" "$2") || fail "no resource $1/$2: $reading"
  [ "$reading" = "size=$3" ] || fail "resource $1/$2: $reading, expected size=$3"
  log "ok: resource $1/$2 has $3 bytes"
}
expect_resource sound klang 16690
expect_resource '#14' tock32 20

start_program

# The window: class, caption, top-most, style, its size at the centre.
expect "window.class=$MAIN_WINDOW_CLASS" window.caption=Tockmar window.topmost=1 window.visible=1 \
  window.style.asked=0x10C80000 \
  "screen=0,0,$SCREEN_WIDTH,$SCREEN_HEIGHT" \
  "window.rect=$(((SCREEN_WIDTH - MAIN_WINDOW_WIDTH) / 2)),$(((SCREEN_HEIGHT - MAIN_WINDOW_HEIGHT) / 2)),$MAIN_WINDOW_WIDTH,$MAIN_WINDOW_HEIGHT"

# The four controls in the order they were made, each where it belongs.
expect "children=Edit:1 Button:3 Static:1 Static:2" \
  edit.style=0x50000100 edit.exstyle=0x00000200 edit.rect=10,15,60,20 edit.text=5 edit.sel=0,1 \
  button.style=0x50000000 button.exstyle=0x00000200 button.rect=100,15,50,20 button.text=\&Start \
  status.style=0x50000001 status.exstyle=0x00000000 status.rect=10,45,150,30 status.text= \
  remaining.style=0x50000001 remaining.exstyle=0x00000000 remaining.rect=10,70,150,30 remaining.text= \
  focus=edit

# Letters, the blank and the minus are dropped and leave "5" selected, so
# the first digit replaces it.
type_text "ab -"
type_text "10"
expect edit.text=10 edit.sel=2,2 button.text=\&Start status.text= remaining.text=
press BackSpace
expect edit.text=1
press BackSpace

# A clock time past 24 hours is wrong input; the window stays and says so.
type_text "25:00"
expect edit.text=25:00
press Return
expect "status.text=falsche Eingabe" window.visible=1 edit.text=25:00 button.text=\&Start

# The next digit clears the message and goes into the field.
press Home
type_text "1"
expect status.text= edit.text=125:00

press Escape
expect_exit 0
scenario_passed
