#!/usr/bin/env bash
# Terminal replies that come late, slowly, in pieces or long, at a prompt: none of their bytes
# is typed. A reply begun during the start-up probe and ended after its grace, a DA1 reply cut
# by 50 ms, one a byte every 100 ms after its ESC [ (an Esc alone is the Esc key after a
# moment), a kitty reply of 300 bytes, a cursor position, colour and status strings. Then the
# file name typed at the prompt is exactly what was typed.
source "$(dirname "$0")/pty_helpers.sh" "$1"
exec python3 - "$BINARY" <<'PYTHON'
import re, sys, time
from pty_session import Session, fail

BINARY = sys.argv[1]
CONTROL = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z@]|\x1b[()][0-9A-Za-z]|\x1b[=>]|[\r\n\x07\x0f]")

def slowly(data, gap):
    return [(data[i:i + 1], gap) for i in range(len(data))]

replies = [
    (b"\x1b[?62;", 0.05), (b"4;22c", 0),
    (b"\x1b[", 0.1), *slowly(b"?64;1;2;6;9c", 0.1),
    (b"\x1b_G" + b"A" * 300 + b"\x1b\\", 0),
    (b"\x1b[12;40R", 0), (b"\x1b[>41;379;0c", 0),
    (b"\x1b]11;rgb:0000/0000/0000\x1b\\", 0), (b"\x1b]10;rgb:ffff/ffff/ffff\x07", 0),
    (b"\x1bP1$r0m\x1b\\", 0), (b"\x1b[?1;0;256S", 0.2), (b"\x1b[6;18;9t", 0),
]

session = Session([BINARY], ".")
session.expect(b"\x1b[c")
# A reply begun before the probe's time-out and ended after its grace.
time.sleep(0.35)
session.write(b"\x1b[?62;")
time.sleep(0.4)
session.write(b"4c")
session.expect(b"HIT RETURN")
session.write(b"\r")
session.expect(b"KbdInput")
session.write(b"F")
session.expect(b"Enter filename")
start = len(session.output)
for data, gap in replies:
    session.write(data)
    time.sleep(gap)
session.read_for(0.3)
session.write(b"cubic\r")
if not session.read_until(b"List contents", 5):
    session.stop()
    fail("the file was not found: typed %r" % CONTROL.sub(b"", session.output[start:]))
typed = CONTROL.sub(b"", session.output[start:]).split(b"List contents")[0]
session.write(b"n\rQ")
ended = session.ended_within(5)
session.stop()
if typed != b"cubic":
    fail("the prompt shows %r" % typed)
if not ended:
    fail("the program did not end on Q")
if b"You must first enter" in session.output:
    fail("the rest of the probe's reply was typed")
print("PASS")
PYTHON
