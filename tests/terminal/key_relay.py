#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal of its own inside the terminal this runs in, passing
everything through both ways, and also types what is written to a FIFO: the keys of a test,
for terminals whose windows take no synthetic keys (a Wayland compositor). Everything the
command writes is kept in a log, as xterm's -lf keeps it. The window size follows the
terminal's.

    key_relay.py KEYS_FIFO LOG command [argument...]
"""
import fcntl
import os
import pty
import select
import signal
import subprocess
import sys
import termios
import tty


def copy_window_size(source, target):
    size = fcntl.ioctl(source, termios.TIOCGWINSZ, b"\0" * 8)
    fcntl.ioctl(target, termios.TIOCSWINSZ, size)


def main():
    fifo_path, log_path, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    master, slave = pty.openpty()
    copy_window_size(sys.stdin.fileno(), slave)

    def controlling():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    child = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, preexec_fn=controlling)
    os.close(slave)
    saved = termios.tcgetattr(sys.stdin.fileno())
    tty.setraw(sys.stdin.fileno())
    signal.signal(signal.SIGWINCH, lambda *_: copy_window_size(sys.stdin.fileno(), master))
    # Opened read-write, so that it never reports an end while no test writes to it.
    keys = os.open(fifo_path, os.O_RDWR | os.O_NONBLOCK)
    with open(log_path, "ab", buffering=0) as log:
        try:
            while True:
                try:
                    ready = select.select([sys.stdin.fileno(), master, keys], [], [])[0]
                except InterruptedError:
                    continue
                if master in ready:
                    try:
                        data = os.read(master, 65536)
                    except OSError:
                        break
                    if not data:
                        break
                    log.write(data)
                    os.write(sys.stdout.fileno(), data)
                if keys in ready:
                    os.write(master, os.read(keys, 65536))
                if sys.stdin.fileno() in ready:
                    try:
                        data = os.read(sys.stdin.fileno(), 65536)
                    except OSError:
                        data = b""
                    if not data:  # the terminal went away: so does the command
                        child.send_signal(signal.SIGHUP)
                        break
                    os.write(master, data)
        finally:
            try:
                termios.tcsetattr(sys.stdin.fileno(), termios.TCSADRAIN, saved)
            except termios.error:
                pass
    os.close(master)
    sys.exit(child.wait())


if __name__ == "__main__":
    main()
