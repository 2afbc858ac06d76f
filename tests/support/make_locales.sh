#!/usr/bin/env bash
# make_locales.sh DIR NAME...: the locales NAME (de_DE.UTF-8, fr_FR.UTF-8...) compiled by
# localedef from the system's locale sources into DIR, a private LOCPATH for the tests: the
# system's own locales are neither needed nor touched. Locales already in DIR are kept.
set -euo pipefail
dir=$1
shift
mkdir -p "$dir"
for name in "$@"; do
  [ -f "$dir/$name/LC_NUMERIC" ] && continue
  # Into a directory of its own first, so that tests running beside this never see half a locale.
  partial=$(mktemp -d "$dir/.partial-XXXXXX")
  status=0
  localedef --quiet --no-archive -i "${name%%.*}" -f "${name#*.}" "$partial/$name" || status=$?
  # Status 1 means warnings only: the locale was written.
  [ "$status" -le 1 ] && [ -f "$partial/$name/LC_NUMERIC" ] || { echo "localedef $name failed ($status)" >&2; exit 1; }
  mv -T "$partial/$name" "$dir/$name" 2>/dev/null || true
  rm -rf "$partial"
done
