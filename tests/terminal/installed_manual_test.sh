#!/usr/bin/env bash
# An installation moved as a whole, away from the build: H shows the manual it brought along
# (share/quorvel beside its bin directory), not the one of the source tree.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
BUILD=$(dirname "$BINARY")

DESTDIR="$WORK/staged" cmake --install "$BUILD" --prefix /opt/quorvel > /dev/null
mv "$WORK/staged/opt/quorvel" "$WORK/moved"
rm -rf "$WORK/staged"
printf 'THE MOVED INSTALLATION\r\n' | cat - "$WORK/moved/share/quorvel/QUORVEL.HLP" > "$WORK/manual"
mv "$WORK/manual" "$WORK/moved/share/quorvel/QUORVEL.HLP"
BINARY="$WORK/moved/bin/quorvel"

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter H
wait_for "THE MOVED INSTALLATION"
pane | grep -qF "HELP  file not found" && fail "the manual was not found"
keys Escape
wait_for "KbdInput  FileInput"
keys Q
wait_for "EXITED:0"
echo PASS
