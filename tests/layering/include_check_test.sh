#!/usr/bin/env bash
# The include check stops the build on an include across a missing link, spelled with <...> or
# "...", also when it sits in a test's own support header, and lets through the includes a
# target may make: linked folders, its own headers, system headers that share a folder's name.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/quorvel-include-check-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$WORK/src/plot" "$WORK/src/draw" "$WORK/src/printer" "$WORK/src/format" "$WORK/tests/support"
touch "$WORK/src/plot/axes.h" "$WORK/src/draw/drawing.h" "$WORK/src/printer/screen_dump.h"

# check NAME ALLOWED FILE_TEXT EXPECTED: EXPECTED is "pass" or the line the refusal must print.
check() {
  local name=$1 allowed=$2 text=$3 expected=$4
  printf '%b\n' "$text" > "$WORK/tests/$name.cpp"
  local output status=0
  output=$(cmake -DTARGET="$name" "-DALLOWED=$allowed" "-DSOURCES=$WORK/tests/$name.cpp" \
    -DSRC_ROOT="$WORK/src" "-DLOCAL_ROOTS=$WORK/tests" -DSTAMP="$WORK/$name.stamp" \
    -P "$SOURCE/cmake/check_includes.cmake" 2>&1) || status=$?
  if [ "$expected" = pass ]; then
    [ "$status" -eq 0 ] || fail "$name was refused: $output"
  else
    [ "$status" -ne 0 ] || fail "$name passed"
    printf '%s\n' "$output" | grep -qxF "    $expected" || fail "$name said: $output"
  fi
}

echo '#include "printer/screen_dump.h"' > "$WORK/tests/support/printing_helper.h"

check angle "plot;draw" '#include <printer/screen_dump.h>' \
  'tests/angle.cpp: #include <printer/screen_dump.h> needs a link to quorvel_printer, which angle lacks'
check quoted "plot" '#include "draw/drawing.h"' \
  'tests/quoted.cpp: #include "draw/drawing.h" needs a link to quorvel_draw, which quoted lacks'
check through_support "plot" '#include "support/printing_helper.h"' \
  'tests/support/printing_helper.h: #include "printer/screen_dump.h" needs a link to quorvel_printer, which through_support lacks'
check linked "plot;draw;printer" '#include <printer/screen_dump.h>\n#include "draw/drawing.h"\n#include "support/printing_helper.h"' pass
check system "plot" '#include <format>\n#include <vector>\n#include <gtest/gtest.h>' pass
echo PASS
