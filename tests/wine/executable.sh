#!/bin/bash
# The built executable itself: a stripped 32-bit GUI program that needs only
# the system's own DLLs, carrying exactly its four resources, each
# byte-identical to the committed file.
# Arguments: tockmar.exe resources-directory objdump
set -euo pipefail

EXE=$1
RESOURCES=$2
OBJDUMP=$3
failures=0

check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

command -v wrestool >/dev/null || { echo "wrestool is missing; tests/wine/install-deps.sh installs it"; exit 1; }

headers=$("$OBJDUMP" -p "$EXE")
check "a 32-bit PE program" grep -q '^Magic.*(PE32)$' <<<"$headers"
check "the GUI subsystem" grep -q '^Subsystem.*(Windows GUI)$' <<<"$headers"
check "no symbols left" grep -q 'no symbols' <<<"$("$OBJDUMP" -t "$EXE")"

imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '[:lower:]' '[:upper:]' | sort | tr '\n' ' ')
echo "imports: $imports"
# msvcrt.dll is the C runtime every Windows carries; MinGW builds on it.
check "only the system's own DLLs" test "$imports" = "GDI32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL WINMM.DLL "

# wrestool shows a string-named resource under its type's name in the
# listing, so the names are checked by extracting through them.
check "four resources" test "$(wrestool -l "$EXE" | wc -l)" -eq 4

resource_is() {
  local file=$1 size=$2
  shift 2
  local extracted
  extracted=$(mktemp)
  wrestool -x --raw "$@" "$EXE" >"$extracted"
  local found
  found=$(stat -c %s "$extracted")
  if [ "$found" -ne "$size" ]; then
    echo "  $*: $found bytes, expected $size"
    rm -f "$extracted"
    return 1
  fi
  cmp "$extracted" "$RESOURCES/$file"
  local same=$?
  rm -f "$extracted"
  return $same
}

check "SOUND/KLANG, language 0: klang.wav, 16690 bytes" \
  resource_is klang.wav 16690 --type=SOUND --name=KLANG --language=0
check "RT_ICON 1, language 0: tock32_image.bin, 744 bytes" \
  resource_is tock32_image.bin 744 --type=3 --name=1 --language=0
check "RT_GROUP_ICON TOCK32, language 0: tock32_group.bin, 20 bytes" \
  resource_is tock32_group.bin 20 --type=14 --name=TOCK32 --language=0
check "RT_MANIFEST 1, language 1031: tockmar.manifest, 577 bytes" \
  resource_is tockmar.manifest 577 --type=24 --name=1 --language=1031

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
