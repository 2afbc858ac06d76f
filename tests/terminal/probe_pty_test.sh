#!/usr/bin/env bash
# The start-up probe against a terminal that answers slowly or not at all (a pseudo-terminal
# driven from here): silence costs at most the time-out; a signal during the probe leaves the
# terminal modes as they were; a reply cut in two by the time-out leaves none of its bytes for
# the keyboard.
set -euo pipefail
BINARY=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/quorvel-probe-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
exec python3 - "$BINARY" <<'PYTHON'
import fcntl, os, pty, select, signal, subprocess, sys, termios, time

BINARY = sys.argv[1]
TIMEOUT = 0.4  # the probe's time-out
QUERY_END = b"\x1b[c"  # DA1, the last query


MODES_AT_START = []  # the terminal's modes before the program had it, for each start


def start(extra_env=None):
    master, slave = pty.openpty()
    MODES_AT_START.append(termios.tcgetattr(slave))
    fcntl.ioctl(slave, termios.TIOCSWINSZ, b"\x19\x00\x50\x00\x00\x00\x00\x00")  # 25 x 80
    def controlling():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    child = subprocess.Popen([BINARY], stdin=slave, stdout=slave, stderr=slave, preexec_fn=controlling,
                             env={**os.environ, "TERM": "xterm-256color", **(extra_env or {})})
    os.close(slave)
    return master, child


def read_until(master, wanted, seconds):
    data = b""
    end = time.monotonic() + seconds
    while wanted not in data and time.monotonic() < end:
        if select.select([master], [], [], max(0, end - time.monotonic()))[0]:
            try:
                data += os.read(master, 4096)
            except OSError:
                break
    return data


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def stop(child):
    child.kill()
    child.wait()


# Silence: the program goes on after at most the time-out.
master, child = start()
if QUERY_END not in read_until(master, QUERY_END, 5):
    fail("no probe queries")
asked = time.monotonic()
if not read_until(master, b"\x1b", 3):
    fail("nothing after the probe")
waited = time.monotonic() - asked
stop(child)
if waited > TIMEOUT + 0.3:
    fail("a silent terminal cost %.2f s" % waited)
print("silent terminal: %.0f ms" % (waited * 1000))

# SIGTERM while the probe waits: it ends the program, the modes are back.
master, child = start()
before = MODES_AT_START[-1]  # taken now, the program might have its raw modes set already
read_until(master, QUERY_END, 5)
time.sleep(0.1)
child.send_signal(signal.SIGTERM)
try:
    child.wait(timeout=5)
except subprocess.TimeoutExpired:
    stop(child)
    fail("SIGTERM during the probe did not end the program")
after = termios.tcgetattr(master)
if after[:4] != before[:4]:
    fail("terminal modes differ after SIGTERM during the probe: lflag %o, was %o" % (after[3], before[3]))

# A reply begun before the time-out and ended after it: "4c" would be two bells and the
# Calculate command's "no data" error.
master, child = start()
read_until(master, QUERY_END, 5)
time.sleep(TIMEOUT - 0.07)
os.write(master, b"\x1b[?62;")
time.sleep(0.1)
os.write(master, b"4c")
shown = read_until(master, b"You must first enter", 1.5)
stop(child)
if b"You must first enter" in shown or b"\x07" in shown:
    fail("the rest of a reply cut by the time-out reached the keyboard")
# Inside tmux or screen the kitty query is not sent: tmux would take it for the pane's title.
for name, env in [("tmux", {"TMUX": "/tmp/tmux-0/default,1,0"}), ("screen", {"STY": "1.pts-0.host"}),
                  ("TERM=screen", {"TERM": "screen-256color"})]:
    master, child = start(env)
    asked = read_until(master, QUERY_END, 5)
    stop(child)
    if QUERY_END not in asked or b"\x1b_G" in asked:
        fail("%s: the queries were %r" % (name, asked))
master, child = start()
asked = read_until(master, QUERY_END, 5)
stop(child)
if b"\x1b_G" not in asked:
    fail("no kitty query outside a multiplexer")

# Many bytes during the probe: keys typed ahead (a paste), a terminal's junk before its answer,
# an unknown reply of 300 bytes. Every key arrives once, in order: Enter, 198 unknown commands
# (a bell each), then B, whose answer shows; then Q ends the program.
typed = b"\r" + b"~" * 198 + b"B"
for name, before, after in [
    ("200 keys typed during the probe", typed, b""),
    ("200 junk bytes before the answer", b"\x1b[?" + b"9" * 199 + b"\x01", typed),
    ("a 300-byte unknown reply", b"\x1b[" + b"1;" * 149 + b"y", typed),
]:
    master, child = start()
    read_until(master, QUERY_END, 5)
    os.write(master, before)
    os.write(master, b"\x1b[?62;22c" + after)
    shown = read_until(master, b"Bell now OFF", 5)
    os.write(master, b"Q")
    shown += read_until(master, b"Thank YOU", 5)
    try:
        child.wait(timeout=5)
    except subprocess.TimeoutExpired:
        stop(child)
        fail(name + ": the program did not end on Q")
    if b"Bell now OFF" not in shown or b"Thank YOU" not in shown:
        fail(name + ": the keys did not all arrive in order")
    print(name + ": keys all taken")
print("PASS")
PYTHON
