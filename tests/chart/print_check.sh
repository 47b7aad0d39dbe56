#!/usr/bin/env bash
# Runs the chart printing test under Wine, then reads the PDFs the CUPS PDF printer wrote.
# Arguments: the wine-run script, the test program.
set -u
wine_run=$1 exe=$2
pdf_dir=${DVG_PDF_DIR:-}
if [ -z "${CUPS_SERVER:-}" ] || [ -z "$pdf_dir" ]; then
  echo "the test CUPS server is not running (scripts/test-env.d/cups.sh)" >&2
  exit 1
fi
title=chart-print-$$-$RANDOM
export DVG_PRINT_TITLE=$title
# Wine's spooler may leave helper processes behind: they get a file, not ctest's output pipe.
log=$(mktemp)
"$wine_run" "$exe" >"$log" 2>&1 </dev/null
rc=$?
cat "$log"
rm -f "$log"
[ $rc = 0 ] || exit 1

fail=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
find_pdf() { ls "$pdf_dir"/"$1"*.pdf 2>/dev/null | head -n1; }

pdf=""
for _ in $(seq 1 300); do
  pdf=$(find_pdf "$title-table")
  [ -n "$pdf" ] && [ -s "$pdf" ] && ! lpstat -o 2>/dev/null | grep -q . && break
  sleep 0.2
done
check "the table was printed" test -n "$pdf"
if [ -n "$pdf" ]; then
  text=$(pdftotext -layout "$pdf" - 2>/dev/null)
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  check "five pages" test "$pages" = 5
  page3=$(pdftotext -layout -f 3 -l 3 "$pdf" - 2>/dev/null)
  check "the third page's footer" grep -Eq "$title-table +Page 3 of 5" <<<"$page3"
  grep -q "Page 3 of 5" <<<"$page3" || tail -3 <<<"$page3"
  check "headers: X-axis title and series names" grep -Eq "Day.*alpha.*beta.*gamma" <<<"$text"
  check "row labels" grep -q "row000" <<<"$text"
  check "a value of 2.5 prints as 2.50" grep -q "2.50" <<<"$text"
  check "negative values" grep -q -- "-7.25" <<<"$text"
  check "1000 prints with two decimals" grep -q "1000.00" <<<"$text"
  rm -f "$pdf"
fi
check "no document without rows" test -z "$(find_pdf "$title-empty")"
check "the document cancelled by Escape was not printed" test -z "$(find_pdf "$title-escape")"
exit $fail
