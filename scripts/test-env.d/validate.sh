# A Wine process that lives for the whole test run (sourced by scripts/test). Wine closes the
# desktop about a second after the last process of the prefix ends, and after that no later
# program of the run can create a top-level window; the serial test programs start after just
# such a pause, when every other test has ended. `cmd /c pause` waits on a pipe that nobody writes.
if [ -n "${WINEPREFIX:-}" ] && [ -z "${DVG_DESKTOP_KEEPER:-}" ]; then
  keeper_fifo=$(mktemp -u)
  mkfifo "$keeper_fifo"
  wine cmd /c pause <"$keeper_fifo" >/dev/null 2>&1 &
  DVG_DESKTOP_KEEPER=$!
  exec {DVG_DESKTOP_KEEPER_FD}>"$keeper_fifo"
  rm -f "$keeper_fifo"
  unset keeper_fifo
fi
