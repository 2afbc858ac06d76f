#!/usr/bin/env bash
# Sizes a terminal or the environment reports beyond reason: a window of 65535 x 65535 pixels
# (at the start and on a resize while the plot shows), a cell size of 2147483647 or 1000 x 1000
# pixels in the reply, LINES = COLUMNS = 30000. The plot still shows, nothing fails, the
# program stays small and quick.
source "$(dirname "$0")/pty_helpers.sh" "$1"
exec python3 - "$BINARY" <<'PYTHON'
import fcntl, struct, sys, termios, time
from pty_session import Session, fail

BINARY = sys.argv[1]
LIMIT_KB = 200 * 1024
KITTY, SIXEL = b"\x1b_G", b"\x1bP"
HUGE = struct.pack("HHHH", 25, 80, 65535, 65535)

cases = [
    # name, window pixels, environment, probe reply, picture start, resize to HUGE while plotting
    ("65535 x 65535 pixel window", (65535, 65535), {"QUORVEL_GRAPHICS": "kitty"}, b"\x1b[?62;22c", KITTY, False),
    ("resize to 65535 x 65535 pixels", (640, 400), {"QUORVEL_GRAPHICS": "kitty"}, b"\x1b[?62;22c", KITTY, True),
    ("sixel, 65535 x 65535 pixels", (65535, 65535), {}, b"\x1b[?62;4;22c", SIXEL, False),
    ("cells of 2147483647 pixels", (0, 0), {}, b"\x1b[6;2147483647;2147483647t\x1b[?62;4;22c", SIXEL, False),
    ("cells of 1000 x 1000 pixels", (0, 0), {}, b"\x1b_Gi=31;OK\x1b\\\x1b[6;1000;1000t\x1b[?62;22c", KITTY, False),
]

def plot(session, picture, resize):
    session.write(b"\r")
    session.expect(b"KbdInput")
    session.write(b"Fcubic\r")
    session.expect(b"List contents")
    session.write(b"n\r")
    session.expect(b"KbdInput")
    asked = time.monotonic()
    session.write(b"G\r")
    session.expect(b"plot scales")
    session.write(b"\r")
    session.expect(picture, 10)
    shown = time.monotonic() - asked
    if resize:
        fcntl.ioctl(session.master, termios.TIOCSWINSZ, HUGE)
        session.read_for(1.5)
    return shown

for name, (pw, ph), env, reply, picture, resize in cases:
    session = Session([BINARY], ".", pixel_width=pw, pixel_height=ph, env=env)
    session.answer_probe(reply)
    session.expect(b"HIT RETURN")
    shown = plot(session, picture, resize)
    session.read_for(0.5)
    peak = session.peak_rss_kb()
    session.write(b"\x1bQ")
    ended = session.ended_within(10)
    session.read_for(0.3)
    session.stop()
    if not ended:
        fail(name + ": the program did not end on Q")
    if b"Critical ERROR" in session.output or b"Runtime error" in session.output:
        fail(name + ": " + repr(session.output[-400:]))
    if peak > LIMIT_KB:
        fail("%s: peak RSS %d MB" % (name, peak // 1024))
    if shown > 3:
        fail("%s: the first picture bytes after %.1f s" % (name, shown))
    print("%s: picture after %.2f s, peak RSS %d MB" % (name, shown, peak // 1024))

# LINES and COLUMNS: taken only where the window has no size, and then bounded.
for rows, columns in ((25, 80), (0, 0)):
    session = Session([BINARY], ".", rows=rows, columns=columns, env={"LINES": "30000", "COLUMNS": "30000"})
    session.answer_probe()
    if not session.read_until(b"HIT RETURN", 10):
        session.stop()
        fail("LINES = COLUMNS = 30000 in a %dx%d window: no start screen" % (columns, rows))
    peak = session.peak_rss_kb()
    session.write(b"\rQ")
    ended = session.ended_within(10)
    session.stop()
    if not ended or peak > LIMIT_KB:
        fail("LINES = COLUMNS = 30000 in a %dx%d window: ended %s, peak RSS %d MB" % (columns, rows, ended, peak // 1024))
    print("LINES = COLUMNS = 30000 in a %dx%d window: peak RSS %d MB" % (columns, rows, peak // 1024))
print("PASS")
PYTHON
