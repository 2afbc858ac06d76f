#!/usr/bin/env bash
# A window of 80x24 is asked for 25 rows at start-up. A terminal that grows the window is
# asked back to 24 rows at the end; one that ignores the request (the window stays 24) is
# asked nothing more. A window of 80x25 or more is asked nothing.
source "$(dirname "$0")/pty_helpers.sh" "$1"
exec python3 - "$BINARY" <<'PYTHON'
import fcntl, struct, sys, termios
from pty_session import Session, fail

BINARY = sys.argv[1]
GROW = b"\x1b[8;25;80t"
BACK = b"\x1b[8;24;80t"


def session_of(rows, honoured):
    session = Session([BINARY], ".", rows=rows)
    session.answer_probe()
    if rows < 25:
        session.expect(GROW)
        if honoured:  # as xterm does: the window grows, the program hears of it
            fcntl.ioctl(session.master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    session.expect(b"HIT RETURN")
    session.write(b"\rQ")
    if not session.ended_within(10):
        session.stop()
        fail("the program did not end (%d rows)" % rows)
    session.read_for(0.2)
    session.stop()
    return session.output


grown = session_of(24, True)
if grown.count(GROW) != 1 or BACK not in grown or grown.rfind(BACK) < grown.rfind(b"\x1b[?1049l"):
    fail("80x24 grown: asked %d times for 25 rows, back at the end: %s" % (grown.count(GROW), BACK in grown))
ignored = session_of(24, False)
if BACK in ignored:
    fail("a window the terminal never grew was asked back to 24 rows")
if b"\x1b[8;" in session_of(25, False):
    fail("a window of 80x25 was asked to change its size")
print("PASS")
PYTHON
