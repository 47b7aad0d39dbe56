#!/usr/bin/env bash
# Runs the report printing test under Wine, then reads the PDFs the CUPS PDF printer wrote.
# Arguments: the wine-run script, the test program.
set -u
wine_run=$1 exe=$2
pdf_dir=${DVG_PDF_DIR:-}
if [ -z "${CUPS_SERVER:-}" ] || [ -z "$pdf_dir" ]; then
  echo "the test CUPS server is not running (scripts/test-env.d/cups.sh)" >&2
  exit 1
fi
title=report-print-$$-$RANDOM
export DVG_PRINT_TITLE=$title
log=$(mktemp)
"$wine_run" "$exe" >"$log" 2>&1 </dev/null
rc=$?
cat "$log"
first=$(sed -n 's/^first-cell: //p' "$log" | tr -d '\r' | head -n1)
rm -f "$log"
[ $rc = 0 ] || exit 1

fail=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
wait_pdf() {
  local pdf="" i
  for i in $(seq 1 300); do
    pdf=$(ls "$pdf_dir"/"$1"*.pdf 2>/dev/null | head -n1)
    [ -n "$pdf" ] && [ -s "$pdf" ] && ! lpstat -o 2>/dev/null | grep -q . && break
    sleep 0.2
  done
  echo "$pdf"
}

pdf=$(wait_pdf "$title-table")
check "the table was printed" test -n "$pdf"
if [ -n "$pdf" ]; then
  text=$(pdftotext -layout "$pdf" - 2>/dev/null)
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  check "the footer names the page and rows" grep -Eq "Page 1 of $pages \(#1 - #[0-9]+\)" <<<"$text"
  check "the report's title" grep -q "$title-table" <<<"$text"
  check "the first cell" grep -qF -- "${first:0:6}" <<<"$text"
  rm -f "$pdf"
fi
pdf=$(wait_pdf "$title-bars")
check "the bar list was printed" test -n "$pdf"
if [ -n "$pdf" ]; then
  text=$(pdftotext -layout "$pdf" - 2>/dev/null)
  check "the bar list's footer" grep -Eq "Page 1 of [0-9]+ \(#1 - #[0-9]+\)" <<<"$text"
  check "the bar list's title" grep -q "$title-bars" <<<"$text"
  check "user names in the rows" grep -Eq "[A-Z][a-z]+ [A-Z][a-z]+" <<<"$text"
  rm -f "$pdf"
fi
pdf=$(wait_pdf "$title-timeline")
check "the timeline was printed" test -n "$pdf"
if [ -n "$pdf" ]; then
  text=$(pdftotext -layout "$pdf" - 2>/dev/null)
  check "the rows' names" grep -q "user00" <<<"$text"
  check "the last row" grep -q "user39" <<<"$text"
  check "the graph's caption or labels" grep -Eq "Volume|[0-9]{2}:[0-9]{2}" <<<"$text"
  check "the title with the document's" grep -q "$title-timeline" <<<"$text"
  check "the time range" grep -q "From" <<<"$text"
  grep -q "$title-timeline" <<<"$text" || head -20 <<<"$text"
  rm -f "$pdf"
fi
exit $fail
