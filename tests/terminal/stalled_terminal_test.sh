#!/usr/bin/env bash
# A terminal that stops reading (a stalled link, Ctrl-S in the outer terminal) and one that
# goes away without a hang-up signal. A stall that clears goes on as if nothing happened;
# SIGTERM or SIGHUP during a stall ends the program through the exit handler within a second
# (the configuration saved); a terminal closed under a program that ignores SIGHUP ends it
# within a second, on the main screen and on the plot, without spinning.
source "$(dirname "$0")/pty_helpers.sh" "$1"
exec python3 - "$BINARY" <<'PYTHON'
import os, signal, sys, time
from pty_session import Session, fail

BINARY = sys.argv[1]
REDRAWS = b"H\x1b" * 300  # the help screen and back: some 500 KB of screen updates

def at_main_menu(session):
    session.answer_probe()
    session.expect(b"HIT RETURN")
    session.write(b"\r")
    session.expect(b"KbdInput")

def stall(session):
    """Keys whose screens the terminal does not take: the program waits with its output."""
    session.write(REDRAWS)
    time.sleep(1)
    before = session.cpu_seconds()
    time.sleep(0.5)
    if session.cpu_seconds() - before > 0.2:
        fail("the program spins while the terminal takes nothing")

# A stall that clears: everything arrives, the program goes on.
session = Session([BINARY], ".")
at_main_menu(session)
stall(session)
session.read_for(3)
session.write(b"B")
session.expect(b"Bell now OFF")
print("stall cleared: the program goes on")

# SIGTERM and SIGHUP during a stall.
for sig in (signal.SIGTERM, signal.SIGHUP):
    if os.path.exists("Quorvel.CFG"):
        os.remove("Quorvel.CFG")
    session.stop()
    session = Session([BINARY], ".")
    at_main_menu(session)
    stall(session)
    asked = time.monotonic()
    session.child.send_signal(sig)
    if not session.ended_within(1):
        session.stop()
        fail("%s during a stall: the program still runs after 1 s" % sig.name)
    took = time.monotonic() - asked
    if not os.path.exists("Quorvel.CFG"):
        fail("%s during a stall: the configuration was not saved" % sig.name)
    print("%s during a stall: ended after %.0f ms" % (sig.name, took * 1000))
session.stop()

# The terminal closed under a shell that ignores SIGHUP (it sends none on): the program sees
# only the end of its input.
SHELL = ["sh", "-c", 'trap "" HUP; "$0"; echo ended', BINARY]
for where in ("main screen", "plot"):
    if os.path.exists("Quorvel.CFG"):
        os.remove("Quorvel.CFG")
    session = Session(SHELL, ".")
    at_main_menu(session)
    if where == "plot":
        session.write(b"Fcubic\r")
        session.expect(b"List contents")
        session.write(b"n\r")
        session.expect(b"KbdInput")
        session.write(b"G\r")
        session.expect(b"plot scales")
        session.write(b"\r")
        session.expect(b"\xe2\x96")  # the block picture
    os.close(session.master)
    asked = time.monotonic()
    ended = session.ended_within(1)
    if not ended:
        session.kill_children()
        session.stop()
        fail("terminal closed on the %s: the program still runs after 1 s" % where)
    if not os.path.exists("Quorvel.CFG"):
        fail("terminal closed on the %s: the configuration was not saved" % where)
    print("terminal closed on the %s: ended after %.0f ms" % (where, (time.monotonic() - asked) * 1000))
print("PASS")
PYTHON
