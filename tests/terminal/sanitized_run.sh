#!/bin/bash
# Runs one terminal test against a program built with AddressSanitizer and UBSan. Every report
# stops the program that made it; ASan writes its reports into a directory of this run's own,
# and everything the program writes on standard error is copied there too (UBSan writes its
# reports nowhere else). A report found there afterwards fails the test, whatever the test
# itself made of the program's end.
# Usage: sanitized_run.sh TEST_SCRIPT ARGUMENTS...
set -u
logs=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-sanitizer.XXXXXX")
trap 'rm -rf "$logs"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QUORVEL_SANITIZER_LOG="$logs/stderr"
bash "$@"
status=$?
reports=()
for log in "$logs"/asan.*; do [ -e "$log" ] && reports+=("$log"); done
if [ -e "$logs/stderr" ] && grep -qE "runtime error:|Sanitizer" "$logs/stderr"; then reports+=("$logs/stderr"); fi
if [ ${#reports[@]} -gt 0 ]; then
  for report in "${reports[@]}"; do
    echo "== sanitizer report in $(basename "$report")" >&2
    grep -E -A40 "runtime error:|Sanitizer" "$report" | head -c 20000 >&2
  done
  echo "FAIL: the sanitizers reported (${#reports[@]} log(s))" >&2
  exit 1
fi
exit $status
