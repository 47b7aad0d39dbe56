#!/usr/bin/env bash
# Runs the printing user test under Wine, then reads every page of the PDFs it left in the run
# folder: the report's title and the table header on each page, the footers' row ranges chained
# from the first row to the last, and every row's name on the pages.
# Arguments: the wine-run script, the test program.
set -u
wine_run=$1 exe=$2
if [ -z "${CUPS_SERVER:-}" ] || [ -z "${DVG_PDF_DIR:-}" ]; then
  echo "the test CUPS server is not running (scripts/test-env.d/cups.sh)" >&2
  exit 1
fi
rm -f print-*.pdf print-*.expect
"$wine_run" "$exe"
rc=$?
[ $rc = 0 ] || exit 1

fail=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
for mode in absolute as-sent; do
  pdf=print-$mode.pdf expect=print-$mode.expect
  check "$mode: the report was printed" test -s "$pdf"
  [ -s "$pdf" ] && [ -s "$expect" ] || continue
  title=$(sed -n 's/^title=//p' "$expect")
  rows=$(sed -n 's/^rows=//p' "$expect")
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  check "$mode: several pages ($pages for $rows rows)" test "${pages:-0}" -gt 1
  next=1 all=""
  for ((p = 1; p <= ${pages:-0}; p++)); do
    text=$(pdftotext -f $p -l $p -layout "$pdf" - 2>/dev/null)
    all+=$text$'\n'
    check "$mode page $p: the title" grep -qF -- "$title" <<<"$text"
    check "$mode page $p: the header" grep -Eq "Name +Time +Volume" <<<"$text"
    footer=$(grep -Eo "Page $p of $pages \(#[0-9]+ - #[0-9]+\)" <<<"$text" | head -n1)
    check "$mode page $p: the footer names its page" test -n "$footer"
    first=$(sed -E 's/.*\(#([0-9]+) - #([0-9]+)\)/\1/' <<<"$footer")
    last=$(sed -E 's/.*\(#([0-9]+) - #([0-9]+)\)/\2/' <<<"$footer")
    check "$mode page $p: rows from #$next" test "$first" = "$next"
    [ -n "$last" ] && next=$((last + 1))
  done
  check "$mode: the last footer ends at row #$rows" test "$next" = $((rows + 1))
  missing=0
  while IFS= read -r name; do
    [ -n "$name" ] && ! grep -qF -- "$name" <<<"$all" && { missing=$((missing + 1)); echo "not printed: $name"; }
  done < <(sed -n 's/^row=//p' "$expect")
  check "$mode: every row's name is printed" test $missing = 0
done
exit $fail
