# Waiting for what a test looks for, never for a fixed time: a loaded machine only makes the
# tests slower. Sourced by the other helpers.

# Runs a command every 50 ms until it succeeds; false once $1 seconds have passed.
wait_until() {
  local limit=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -lt "$limit" ] || return 1
    sleep 0.05
  done
}
