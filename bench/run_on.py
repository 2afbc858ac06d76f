#!/usr/bin/env python3
"""The interpolation cursor's run-on, measured on the real binary. In a tmux pane (block
pictures): an arrow key held at 30 keys a second, then how long the read-out goes on changing
after the last key; and 60 keys typed ahead at once, the time until the read-out shows where
they lead. On a bare pseudo-terminal with kitty or sixel pictures (--protocol): the same keys,
then Q and Esc, timed until the main screen is back, less that time without the arrow keys
(the terminal's own drawing is not counted there). A figure, never a failure.

    bench/run_on.py build/quorvel [--keys 60] [--rate 30] [--rows 25] [--protocol kitty|sixel]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "share", "samples", "cubic.dat")


class Pane:
    def __init__(self, binary, work, rows):
        self.socket = os.path.join(work, "tmux.socket")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", "80", "-y", str(rows),
                  "cd '%s' && TERM=xterm-256color '%s'; sleep 600" % (work, binary))

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-S", self.socket] + list(arguments), check=True,
                              stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "main")

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "main", *keys)

    def wait_for(self, wanted, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if wanted in self.text():
                return
            time.sleep(0.02)
        sys.exit("timed out waiting for %r:\n%s" % (wanted, self.text()))

    def readout(self):
        for line in self.text().splitlines():
            if "F(x) =" in line:
                return line.strip()
        return ""

    def settled(self, quiet=0.6, poll=0.004):
        """When the read-out last changed, once it has stayed the same for `quiet` seconds."""
        last, changed = self.readout(), time.monotonic()
        while time.monotonic() - changed < quiet:
            time.sleep(poll)
            now = self.readout()
            if now != last:
                last, changed = now, time.monotonic()
        return changed, last

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stderr=subprocess.DEVNULL)


def held(pane, count, rate, key):
    interval = 1.0 / rate
    start = time.monotonic()
    for i in range(count):
        while time.monotonic() < start + i * interval:
            time.sleep(0.001)
        pane.keys(key)
    last_key = time.monotonic()
    changed, _ = pane.settled()
    return max(0.0, changed - last_key)


def typed_ahead(pane, count, key):
    start = time.monotonic()
    pane.keys(*([key] * count))
    changed, _ = pane.settled()
    return changed - start


def pty_run_on(binary, work, options):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "terminal"))
    from pty_session import Session

    session = Session([binary], work, rows=31, columns=80, pixel_width=640, pixel_height=496,
                      env={"QUORVEL_GRAPHICS": options.protocol})
    # A VT340-like answer (sixel, 16 colour registers); kitty is forced by the environment.
    session.answer_probe(b"\x1b[?63;4c")
    session.expect(b"HIT RETURN")
    session.write(b"\rFcubic\rnCL3\rN")
    session.expect(b"Correlation coefficient")
    session.write(b"\x1b")
    session.expect(b"Free Memory")

    def to_main_screen(arrows, held):
        session.write(b"CIG\r")
        session.read_for(1.0)  # the plot and its cursor up, blinking
        interval = 1.0 / options.rate
        start = time.monotonic()
        for i in range(arrows):
            if held:
                while time.monotonic() < start + i * interval:
                    time.sleep(0.001)
                session.write(b"\x1b[C")
        if not held:
            session.write(b"\x1b[C" * arrows)
        let_go = time.monotonic() if held else start
        session.write(b"Q\x1b")
        session.expect(b"Free Memory", 30)
        return time.monotonic() - let_go

    baseline = min(to_main_screen(0, True) for _ in range(2))
    for _ in range(options.runs):
        run_on = to_main_screen(options.keys, True) - baseline
        ahead = to_main_screen(options.keys, False) - baseline
        print("%s: held %d keys at %g/s: run-on %.0f ms; %d typed ahead: %.1f ms a key"
              % (options.protocol, options.keys, options.rate, max(0, run_on) * 1000, options.keys,
                 max(0, ahead) * 1000 / options.keys))
    session.write(b"Q")
    session.ended_within(5)
    session.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--keys", type=int, default=60)
    parser.add_argument("--rate", type=float, default=30)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--protocol", choices=["kitty", "sixel"])
    options = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quorvel-run-on-")
    shutil.copy(SAMPLE, os.path.join(work, "cubic.dat"))
    if options.protocol:
        try:
            pty_run_on(os.path.abspath(options.binary), work, options)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return
    pane = Pane(os.path.abspath(options.binary), work, options.rows)
    try:
        pane.wait_for("HIT RETURN FOR COMMAND MENU")
        pane.keys("Enter")
        pane.keys("F", "cubic", "Enter", "n", "C", "L", "3", "Enter", "N")
        pane.wait_for("Correlation coefficient")
        pane.keys("Escape")
        pane.wait_for("Press the first letter of a command")
        pane.keys("C", "I", "G", "Enter")
        pane.wait_for("F(x) =")
        pane.settled()
        for run in range(options.runs):
            key = "Right" if run % 2 == 0 else "Left"
            run_on = held(pane, options.keys, options.rate, key)
            ahead = typed_ahead(pane, options.keys, "Left" if key == "Right" else "Right")
            print("held %d keys at %g/s: run-on %.0f ms; %d typed ahead: %.1f ms a key"
                  % (options.keys, options.rate, run_on * 1000, options.keys, ahead * 1000 / options.keys))
        pane.keys("Q")
    finally:
        pane.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
