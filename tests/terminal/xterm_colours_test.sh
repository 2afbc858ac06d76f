#!/usr/bin/env bash
# The program in a plain xterm (TERM=xterm: 8 colours in terminfo, no sixel): the probe's
# answers stay out of the keys, so the opening screen stays up, and its bars are bright
# yellow (the 16-colour sibling), not dark yellow made bold.
source "$(dirname "$0")/x11_helpers.sh" "$@"
command -v xterm >/dev/null || skip "xterm is not installed"
BINARY=$(readlink -f "$1")
start_display

mkdir -p "$WORK/run"
(cd "$WORK/run" && exec xterm -geometry 80x25+0+0 -tn xterm -fa 'DejaVu Sans Mono' -fs 11 \
  -xrm 'XTerm*color3: #AA5500' -xrm 'XTerm*color11: #FFFF55' -e "$BINARY") &
TERMINAL_PID=$!
bright=0
for _ in $(seq 1 40); do
  sleep 0.25
  screenshot screen.png
  bright=$(convert "$WORK/screen.png" -fill black +opaque "rgb(255,255,85)" -fill white -opaque "rgb(255,255,85)" \
    -format "%[fx:mean*w*h]" info:)
  [ "${bright%.*}" -gt 20000 ] && break
done
[ "${bright%.*}" -gt 20000 ] || fail "no bright yellow bars on the opening screen ($bright pixels)"
echo PASS
