# Shared by scripts/test and scripts/run: builds, the virtual display and the Wine prefix.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DVG_BUILD:-$root/build}
jobs=$(nproc)

dvg_configure() {  # dir, extra cmake args...
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

dvg_build_native() {
  dvg_configure "$build/native" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build "$build/native" -j "$jobs"
}

dvg_configure_win32() {
  dvg_configure "$build/win32" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
}

dvg_build_win32() {
  dvg_configure_win32
  cmake --build "$build/win32" -j "$jobs"
}

# Only what running the console needs: the console, the data library and the password tool.
dvg_build_console() {
  dvg_configure_win32
  cmake --build "$build/win32" -j "$jobs" --target Dvg vurevid DvgPass
}

dvg_cleanup() {
  if [ -n "${DVG_WINEPREFIX_STARTED:-}" ]; then WINEPREFIX=$build/win32/wineprefix wineserver -k 2>/dev/null || true; fi
  if [ -n "${DVG_XVFB_PID:-}" ]; then kill "$DVG_XVFB_PID" 2>/dev/null || true; fi
  local f
  for f in "$root"/scripts/test-env.d/*.stop; do [ -f "$f" ] && . "$f"; done
  return 0
}

# A virtual display when none is set.
dvg_display() {
  if [ -z "${DISPLAY:-}" ]; then
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -maxclients 1024 3>"$fd_file" >/dev/null 2>&1 &
    DVG_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
    [ -s "$fd_file" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$(head -n1 "$fd_file")
    rm -f "$fd_file"
  fi
}

# The test prefix lives in the build tree; one wineserver is kept alive for the run.
dvg_wineprefix() {
  export WINEPREFIX=$build/win32/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating the Wine prefix in $WINEPREFIX (first run only)"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Wine's own fonts (Marlett for the caption buttons, Tahoma, MS Sans Serif): this Wine loads
  # only the prefix's Fonts folder and fontconfig's fonts, so they are put into the prefix.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/* "$fonts"/
  fi
  wineserver -p
  DVG_WINEPREFIX_STARTED=1
  # Start Wine's own background processes now, detached from our output: a test started first
  # would otherwise hand them its stdout and ctest would wait for them for ever.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  # The desktop process starts with the first window; let the rig's own test start it.
  local rig=$build/win32/tests/rig/rig_test.exe
  [ -f "$rig" ] && (cd "$build/win32" && wine "$rig" </dev/null >/dev/null 2>&1) || true
}
