#!/bin/bash
# Runs one terminal test against a program built with AddressSanitizer and UBSan. Every report
# stops the program that made it and is written into a directory of this run's own; a report
# found there afterwards fails the test, whatever the test itself made of the program's end.
# Usage: sanitized_run.sh TEST_SCRIPT ARGUMENTS...
set -u
logs=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-sanitizer.XXXXXX")
trap 'rm -rf "$logs"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
bash "$@"
status=$?
reports=("$logs"/*)
if [ -e "${reports[0]}" ]; then
  for report in "${reports[@]}"; do
    echo "== sanitizer report $(basename "$report")" >&2
    head -c 20000 "$report" >&2
  done
  echo "FAIL: the sanitizers reported ${#reports[@]} time(s)" >&2
  exit 1
fi
exit $status
