#!/bin/bash
# Prints what the Windows executable is made of: its size, its sections, and
# from the linker's map the bytes each library and object brings in.
# Arguments: tockmar.exe [objdump]; the map is the tockmar.map beside it.
set -euo pipefail

EXE=$1
OBJDUMP=${2:-i686-w64-mingw32-objdump}
MAP=$(dirname "$EXE")/tockmar.map

# mawk has no strtonum.
HEX='function hex(text,    value, i) {
  sub(/^0x/, "", text)
  value = 0
  for (i = 1; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", tolower(substr(text, i, 1))) - 1
  return value
}'

echo "executable: $(stat -c %s "$EXE") bytes ($EXE)"
echo
echo "sections (bytes of content; each is padded to 512 in the file):"
"$OBJDUMP" -h "$EXE" | awk "$HEX"' $1 ~ /^[0-9]+$/ { printf "  %-10s %7d\n", $2, hex($3) }'

[ -f "$MAP" ] || { echo "no linker map at $MAP"; exit 0; }

# Input sections of the memory map, one or two lines each:
#  .text  0xADDRESS  0xSIZE  FILE        or  .text.name
#                                                 0xADDRESS  0xSIZE  FILE
awk "$HEX"'
  /^Linker script and memory map/ { inMap = 1; next }
  !inMap { next }
  /^ \.(text|rdata|data|eh_frame)/ {
    section = $1
    if (NF >= 4 && $2 ~ /^0x/ && $3 ~ /^0x/) { add(section, $3, $4); pending = "" }
    else if (NF == 1) pending = section
    next
  }
  pending != "" && NF >= 3 && $1 ~ /^0x/ && $2 ~ /^0x/ { add(pending, $2, $3); pending = ""; next }
  { pending = "" }
  function add(section, size, file,    bytes, owner, member) {
    bytes = hex(size)
    if (bytes == 0) return
    sub(/.*\//, "", file)
    owner = file
    member = file
    if (match(file, /^[^(]+\(/)) owner = substr(file, 1, RLENGTH - 1)
    if (owner == "libtockmar_program.a" || owner == "objects.a") owner = "the program (" owner ")"
    byOwner[owner] += bytes
    byMember[member] += bytes
    total += bytes
  }
  END {
    printf "\ncode and data by library (%d bytes):\n", total
    for (o in byOwner) printf "  %7d  %s\n", byOwner[o], o | "sort -rn"
    close("sort -rn")
    printf "\nlargest objects:\n"
    for (m in byMember) printf "  %7d  %s\n", byMember[m], m | "sort -rn | head -15"
    close("sort -rn | head -15")
  }
' "$MAP"
