#!/bin/bash
# The program as a screen reader meets it through AT-SPI, worked with real
# key presses on an X desktop: see screen_reader.py.
#   screen_reader.sh <tockmar> <source dir>
TOCKMAR=$1 SOURCE_DIR=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/at_spi.sh"

start_x 1024 768
start_wm
start_accessibility
start_screen_reader keys
start_program
screen_reader_verdict
