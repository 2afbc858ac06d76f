"""The real binary on a pseudo-terminal driven from here: no terminal emulator in between, so
that a test can answer the start-up probe as it likes, stop reading, or close the terminal."""
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import time

DA1_QUERY = b"\x1b[c"  # the probe's last query


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Session:
    def __init__(self, argv, cwd, rows=25, columns=80, pixel_width=0, pixel_height=0, env=None):
        self.master, slave = pty.openpty()
        size = struct.pack("HHHH", rows, columns, pixel_width, pixel_height)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, size)

        def controlling():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        environment = dict(os.environ, TERM="xterm-256color")
        environment.pop("TMUX", None)
        environment.pop("STY", None)
        environment.update(env or {})
        self.child = subprocess.Popen(argv, cwd=cwd, stdin=slave, stdout=slave, stderr=slave,
                                      preexec_fn=controlling, env=environment)
        os.close(slave)
        self.output = b""
        self.seen = 0  # how much of the output an expectation or a timed read has taken

    def take(self, seconds):
        """One chunk of what the program writes, waiting at most `seconds` for it; False when
        nothing came or the terminal closed."""
        if not select.select([self.master], [], [], max(0, seconds))[0]:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            return False
        self.output += chunk
        return bool(chunk)

    def read(self, seconds, wanted=None):
        """What the program writes, for the given time or until `wanted` shows."""
        start = len(self.output)
        end = time.monotonic() + seconds
        while time.monotonic() < end and (wanted is None or wanted not in self.output[start:]):
            if not self.take(end - time.monotonic()) and time.monotonic() < end:
                break
        self.seen = len(self.output)
        return self.output[start:]

    def read_for(self, seconds):
        return self.read(seconds)

    def read_until(self, wanted, seconds=10):
        """Waits for `wanted` in what came after the last expectation met or timed read; output
        already read counts, so a reply that came in one chunk with the one before is seen."""
        end = time.monotonic() + seconds
        while True:
            found = self.output.find(wanted, self.seen)
            if found >= 0:
                self.seen = found + len(wanted)
                return True
            remaining = end - time.monotonic()
            if remaining <= 0 or not self.take(remaining):
                return False

    def expect(self, wanted, seconds=10):
        if not self.read_until(wanted, seconds):
            self.stop()
            fail("timed out waiting for %r; last output %r" % (wanted, self.output[-300:]))

    def write(self, data):
        os.write(self.master, data)

    def answer_probe(self, reply=b"\x1b[?62;22c"):
        self.expect(DA1_QUERY, 10)
        if reply:
            self.write(reply)

    def peak_rss_kb(self, pid=None):
        try:
            with open("/proc/%d/status" % (pid or self.child.pid)) as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def cpu_seconds(self, pid=None):
        with open("/proc/%d/stat" % (pid or self.child.pid)) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def ended_within(self, seconds):
        try:
            self.child.wait(timeout=seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def kill_children(self):
        """The processes the started one started (the program under a shell)."""
        pid = self.child.pid
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
                for child in children.read().split():
                    os.kill(int(child), signal.SIGKILL)
        except OSError:
            pass

    def stop(self):
        if self.child.poll() is None:
            self.child.kill()
            self.child.wait()
        try:
            os.close(self.master)
        except OSError:
            pass
