#!/usr/bin/env bash
# Titles as the user wrote them, in the real terminal: a Quorvel.CFG title in UTF-8 with
# characters the code page lacks shows '?' for them while it is edited, a character typed in
# the terminal is added, and the file keeps every byte through the sessions; a title of
# code-page bytes from an older file is written back unchanged.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

write_default_configuration

# That file with the plot title $1 (printf's escapes, for the bytes of older files).
configuration_with_title() {
  LC_ALL=C awk -v title="$(printf '%b' "$1")" '/^PlotName/ { print "PlotName       :=" title "\r"; next } { print }' "$WORK/default.cfg"
}

# The plot title line of the file the session left.
title_line() { grep -a '^PlotName' "$WORK/Quorvel.CFG" | tr -d '\r'; }

# case: the title in the file | what the title editor shows | what is typed | the title afterwards
while IFS='|' read -r written shown typed after; do
  configuration_with_title "$written" > "$WORK/Quorvel.CFG"
  SESSION="s$RANDOM"
  start_program
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter K Enter 1 Enter 2 Enter n
  wait_for "Total points entered = 1"
  keys Enter G T P
  wait_for "$(printf '%b' "$shown")"
  [ -n "$typed" ] && keys -l "$typed"
  keys Enter Q Q
  wait_for "EXITED:0"
  [ "$(title_line)" = "PlotName       :=$(printf '%b' "$after")" ] || fail "'$written' + '$typed' left: $(title_line)"
  # A session that does not touch the titles writes them back as they are.
  cp "$WORK/Quorvel.CFG" "$WORK/before"
  SESSION="t$RANDOM"
  start_program
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter Q
  wait_for "EXITED:0"
  cmp "$WORK/before" "$WORK/Quorvel.CFG" >&2 || fail "'$written': the file changed in a session that kept its titles"
done <<'CASES'
τ θ β ∑ Δ|τ ? ß ? ?| é|τ θ β ∑ Δ é
τ θ β ∑ Δ|τ ? ß ? ?||τ θ β ∑ Δ
T(\xf8C) \xe0|T(°C) α||T(\xf8C) \xe0
T(\xf8C) \xe0|T(°C) α|!|T(°C) α!
Run 7|Run 7| °|Run 7 °
CASES
echo PASS
