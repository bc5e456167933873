# Part of bench/run.sh: the Windows executable's size, and its start-up and
# resident size under Wine, in a prefix of the run's own on the run's screen.

wine_figures() {
  local exe=$ROOT/build/bench-win/src/tockmar.exe
  log "building the Windows executable"
  cmake --preset windows -B "$ROOT/build/bench-win" >"$WORK/win.configure.log" 2>&1 || die "see $WORK/win.configure.log"
  cmake --build "$ROOT/build/bench-win" -j8 --target tockmar >"$WORK/win.build.log" 2>&1 || die "see $WORK/win.build.log"
  put exe_bytes "$(stat -c %s "$exe")"

  log "preparing a Wine prefix"
  # The server stays up between runs, so that a start is the program's own.
  session_wine_prefix "$WORK/wine-prefix" "$WORK/wineboot.log" "" || die "wineboot failed"
  measure_startup wine map wine "$exe"
  wineserver -k || true
}

if [ "$WITH_WINE" -eq 1 ]; then
  if command -v wine >/dev/null && command -v i686-w64-mingw32-g++ >/dev/null; then
    wine_figures
  else
    log "no wine or MinGW-w64: the Windows figures are left out"
  fi
fi
