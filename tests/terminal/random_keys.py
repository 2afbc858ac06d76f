#!/usr/bin/env python3
"""Random keys over every menu of the real program on pseudo-terminals, with terminals that
answer the start-up probe in every way (silent, xterm with sixel, kitty, slow, junk first,
sizes beyond reason), late replies among the keys, resizes, stalls (the terminal takes no
output for a while), stops and continues, and every way out (Q, Ctrl-C, SIGTERM, SIGHUP, the
terminal closed). Counts crashes (death by a signal), hangs (no end within the time after
the way out), sanitizer reports (logs of an ASan/UBSan build) and fatal error screens.

Short form (in ctest):  random_keys.py BINARY --keys 3000
Long form (by hand):    random_keys.py build-asan/quorvel --keys 1000000 --jobs 4

Every printer and serial device node is covered by an empty file in a private mount
namespace (root only): a print never reaches a real device. Without one the tool does not
run (exit 77)."""
import argparse
import concurrent.futures
import errno
import fcntl
import glob
import json
import os
import pty
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "share", "samples")
DA1_QUERY = b"\x1b[c"
FATAL_MARK = re.compile(rb"Critical ERROR Code: \d+|Runtime error \d+")
END_SECONDS = 10  # a way out taken: the program is gone within this (ASan is slow)

# Keys, weighted: the commands of every menu, answers, numbers, editing and named keys.
NAMED = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1bOA", b"\x1b[H", b"\x1b[F", b"\x1b[5~", b"\x1b[6~",
         b"\x1b[2~", b"\x1b[3~", b"\x1b[1;5C", b"\x1b[1;5D", b"\x1bOP", b"\x1bOQ", b"\x1bOR", b"\x1bOS",
         b"\x1b[15~", b"\x1b[17~", b"\x1b[18~", b"\x1b[19~", b"\x1b[20~", b"\x1b[21~", b"\x1b[24~", b"\x1b[Z"]
COMMANDS = list(b"KFECGSHDBTVANLIRXMOPWZ") + list(b"kfecgshdbtvan")
TEXT = [c for c in range(32, 127) if chr(c) not in "/\\:qQ"]
WEIGHTED = [
    (30, lambda r: bytes([r.choice(COMMANDS)])),
    (15, lambda r: r.choice([b"\r", b"\x1b", b"\x7f", b"\t", b"y", b"n", b"Y", b"N"])),
    (12, lambda r: bytes([r.choice(b"0123456789.-+eE ")])),
    (10, lambda r: r.choice(NAMED)),
    (10, lambda r: bytes([r.choice(TEXT)])),
    (2, lambda r: r.choice(["µ", "°", "€", "é", "Ω"]).encode()),
    (1, lambda r: bytes([r.choice([c for c in range(1, 32) if c != 3])])),  # Ctrl-C is a way out, below
]
TOTAL_WEIGHT = sum(w for w, _ in WEIGHTED)

# Key runs that reach the deeper menus: data loaded, a fit, the plot.
MACROS = [
    [b"\x1b", b"F"] + [bytes([c]) for c in b"cubic.dat"] + [b"\r", b"n", b"\r"],
    [b"\x1b", b"F"] + [bytes([c]) for c in b"decay.dat"] + [b"\r", b"y", b"\r"],
    [b"\x1b", b"C", b"L", b"3", b"\r", b"N"],
    [b"\x1b", b"G", b"\r", b"\r"],
    [b"\x1b", b"G", b"\r", b"\r", b"I", b"\x1b[C", b"\x1b[C", b"\x1b"],
    [b"\x1b", b"K", b"\r", b"1", b"\r", b"2", b"\r", b"y", b"3", b"\r", b"4", b"\r", b"n"],
]

LATE_REPLIES = [b"\x1b[?62;4;22c", b"\x1b[12;40R", b"\x1b]11;rgb:0000/0000/0000\x1b\\", b"\x1b_Gi=31;OK\x1b\\",
                b"\x1b_G" + b"A" * 400 + b"\x1b\\", b"\x1b[6;2147483647;2147483647t", b"\x1bP1$r0m\x1b\\",
                b"\x1b[>41;379;0c", b"\x1b[?1;0;256S"]


def answer(kind):
    """The probe answer of one kind of terminal: pieces with a pause before each."""
    if kind == "silent":
        return []
    if kind == "xterm-sixel":
        return [(0, b"\x1b[?1;0;256S\x1b[?2;0;1000;1000S\x1b[4;325;484t\x1b[6;13;6t\x1b[8;25;80t\x1b[?63;1;2;4;6;9;22c")]
    if kind == "kitty":
        return [(0, b"\x1b_Gi=31;OK\x1b\\\x1b[4;450;720t\x1b[6;18;9t\x1b[8;25;80t\x1b[?62;c")]
    if kind == "slow":
        return [(0.3, b"\x1b[?62;"), (0.3, b"4;22c")]
    if kind == "junk":
        return [(0, bytes(random.Random(7).randrange(32, 127) for _ in range(200)) + b"\x1b[?62;22c")]
    if kind == "huge":
        return [(0, b"\x1b[6;2147483647;2147483647t\x1b[4;99999;99999t\x1b[?2;0;65535;65535S\x1b[?62;4;22c")]
    raise ValueError(kind)


ANSWERERS = ["silent", "xterm-sixel", "kitty", "slow", "junk", "huge"]
TERMS = ["xterm-256color", "xterm-256color", "xterm", "tmux-256color", "linux", "vt100", "screen-256color"]
GRAPHICS = ["", "", "", "kitty", "sixel", "blocks"]
ENDINGS = ["Q", "Q", "ctrl-c", "SIGTERM", "SIGHUP", "close"]
# Keys that leave the prompts, in turn, until Q at the main menu ends the program.
WAYS_OUT = [b"\x1b", b"0\r", b"\x1b", b"\r", b"n", b"\x1bQ", b"N\r", b"\x1b\x1bQ"]


def namespace_wrapper(work):
    """Runs the program with every printer and serial device covered by an empty file."""
    fake = os.path.join(work, "no-device")
    open(fake, "w").close()
    script = 'for d in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/lp* /dev/usb/lp*; do ' \
             '[ -e "$d" ] && { mount --bind "$1" "$d" || exit 99; }; done; exec "$0"'
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", script], fake


def namespace_available():
    try:
        return subprocess.run(["unshare", "--mount", "--propagation", "private", "true"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


class Run:
    """One session of the program on a pty."""

    def __init__(self, binary, work, rng):
        self.rng = rng
        self.work = work
        rows, columns = rng.choice([(25, 80), (25, 80), (30, 100), (50, 160), (24, 80), (60, 200), (25, 81)])
        pixels = rng.choice([(0, 0), (rows * 0 + columns * 8, rows * 16), (columns * 9, rows * 18),
                             (65535, 65535), (columns * 6, rows * 13)])
        self.master, slave = pty.openpty()
        self.set_size(slave, rows, columns, *pixels)
        env = dict(os.environ, TERM=rng.choice(TERMS))
        for name in ("TMUX", "STY"):
            env.pop(name, None)
        graphics = rng.choice(GRAPHICS)
        if graphics:
            env["QUORVEL_GRAPHICS"] = graphics
        if rng.random() < 0.1:
            env["LINES"] = env["COLUMNS"] = str(rng.choice([30000, 5000, 0, -1]))
        logs = os.path.join(work, "sanitizer")
        env["ASAN_OPTIONS"] = "log_path=%s:detect_leaks=1:abort_on_error=1" % logs
        env["UBSAN_OPTIONS"] = "log_path=%s:print_stacktrace=1" % logs
        wrapper, fake = namespace_wrapper(work)

        def controlling():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.child = subprocess.Popen(wrapper + [binary, fake], cwd=work, stdin=slave, stdout=slave, stderr=slave,
                                      preexec_fn=controlling, env=env)
        os.close(slave)
        fcntl.fcntl(self.master, fcntl.F_SETFL, os.O_NONBLOCK)
        self.pending = b""
        self.tail = b""
        self.output_bytes = 0
        self.fatal = []
        self.stalled_until = 0.0
        self.closed = False
        self.kind = rng.choice(ANSWERERS)

    @staticmethod
    def set_size(fd, rows, columns, width, height):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, width, height))

    def pump(self, seconds):
        """Reads output (unless stalled) and writes pending input for a while."""
        end = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            reading = now >= self.stalled_until
            readers = [self.master] if reading else []
            writers = [self.master] if self.pending else []
            left = end - now
            if left <= 0 or self.closed:
                return
            if not readers and not writers:
                time.sleep(min(left, self.stalled_until - now))
                continue
            try:
                readable, writable, _ = select.select(readers, writers, [], left)
            except (OSError, ValueError):
                return
            if readable:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError as error:
                    if error.errno != errno.EAGAIN:
                        return
                    chunk = b""
                self.watch(chunk)
            if writable and self.pending:
                try:
                    written = os.write(self.master, self.pending[:512])
                    self.pending = self.pending[written:]
                except OSError as error:
                    if error.errno != errno.EAGAIN:
                        return
            if self.child.poll() is not None and not readable:
                return

    def watch(self, chunk):
        text = self.tail + chunk
        for found in FATAL_MARK.finditer(text):
            if found.end() > len(self.tail):
                self.fatal.append(text[found.start():found.start() + 160].split(b"\r")[0].decode("latin-1"))
        self.tail = text[-200:]
        self.output_bytes += len(chunk)

    def send(self, data):
        self.pending += data
        self.pump(0)

    def probe(self):
        deadline = time.monotonic() + 10
        while DA1_QUERY not in self.tail and time.monotonic() < deadline and self.child.poll() is None:
            self.pump(0.02)
        for pause, piece in answer(self.kind):
            self.pump(pause)
            self.send(piece)

    def random_keys(self, count):
        keys = []
        while len(keys) < count:
            if self.rng.random() < 0.02:
                keys.extend(self.rng.choice(MACROS))
                continue
            pick = self.rng.uniform(0, TOTAL_WEIGHT)
            for weight, make in WEIGHTED:
                pick -= weight
                if pick <= 0:
                    keys.append(make(self.rng))
                    break
        return keys

    def disturb(self):
        """Now and then something besides keys."""
        r = self.rng.random()
        if r < 0.02:
            self.send(self.rng.choice(LATE_REPLIES))
        elif r < 0.035:
            rows, columns = self.rng.choice([(25, 80), (40, 120), (24, 80), (10, 30), (60, 200), (300, 900)])
            width, height = self.rng.choice([(0, 0), (columns * 8, rows * 16), (65535, 65535)])
            self.set_size(self.master, rows, columns, width, height)
        elif r < 0.045:
            self.stalled_until = time.monotonic() + self.rng.uniform(0.2, 1.5)
        elif r < 0.048 and self.child.poll() is None:
            # A stop from outside and the continue.
            try:
                os.killpg(self.child.pid, signal.SIGTSTP)
                self.pump(0.1)
                os.killpg(self.child.pid, signal.SIGCONT)
            except OSError:
                pass

    def end(self, how):
        self.stalled_until = 0 if how != "stall-term" else time.monotonic() + END_SECONDS
        if how == "Q":
            self.send(b"\x1b\x1b\x1bQ")
        elif how == "ctrl-c":
            self.send(b"\x03")
        elif how in ("SIGTERM", "stall-term"):
            self.child.send_signal(signal.SIGTERM)
        elif how == "SIGHUP":
            self.child.send_signal(signal.SIGHUP)
        elif how == "close":
            os.close(self.master)
            self.closed = True
        deadline = time.monotonic() + END_SECONDS
        attempt = 0
        while self.child.poll() is None and time.monotonic() < deadline:
            if self.closed:
                time.sleep(0.02)
                continue
            self.pump(0.1)
            # Still in some prompt, or the break came while breaks were off: again.
            if how == "Q":
                self.send(WAYS_OUT[attempt % len(WAYS_OUT)])
            elif how == "ctrl-c":
                self.send(b"\x03")
            attempt += 1
        return self.child.poll() is not None

    def kill(self):
        if self.child.poll() is None:
            self.child.kill()
            self.child.wait()
        if not self.closed:
            os.close(self.master)
            self.closed = True


def one_session(binary, seed, keys_wanted):
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="quorvel-random-")
    for sample in glob.glob(os.path.join(SAMPLES, "*.dat")):
        shutil.copy(sample, work)
    result = {"seed": seed, "keys": 0, "crash": None, "hang": None, "sanitizer": [], "fatal": [], "end": "itself"}
    run = Run(binary, work, rng)
    try:
        run.probe()
        while result["keys"] < keys_wanted and run.child.poll() is None:
            burst = run.random_keys(rng.randint(1, 20))
            for key in burst:
                run.send(key)
            result["keys"] += len(burst)
            run.disturb()
            run.pump(rng.choice([0.0, 0.005, 0.01, 0.02]))
        how = rng.choice(ENDINGS + ["stall-term"])
        if run.child.poll() is None:
            result["end"] = how
        ended = run.child.poll() is not None or run.end(how)
        if not ended and how in ("Q", "ctrl-c"):
            # Keys could not find the way out of some prompt: that is the keys', not a hang.
            result["unquit"] = 1
            ended = run.end("SIGTERM")
        if not ended:
            result["hang"] = "no end %d s after %s (seed %d)" % (END_SECONDS, how, seed)
        run.kill()
        code = run.child.returncode
        if code is not None and code < 0 and code != -signal.SIGKILL:
            result["crash"] = "signal %d (seed %d)" % (-code, seed)
        if code == 99:
            result["crash"] = "could not cover the devices"
        result["fatal"] = run.fatal
        result["output"] = run.output_bytes
        result["code"] = code
        result["tail"] = run.tail.decode("latin-1")
        for log in glob.glob(os.path.join(work, "sanitizer*")):
            with open(log, errors="replace") as report:
                result["sanitizer"].append(report.read()[:3000])
    finally:
        run.kill()
        shutil.rmtree(work, ignore_errors=True)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--keys", type=int, default=3000)
    parser.add_argument("--session-keys", type=int, default=4000)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not namespace_available():
        print("SKIP: no private mount namespace to keep prints off the devices")
        return 77
    binary = os.path.abspath(args.binary)
    started = time.monotonic()
    totals = {"keys": 0, "sessions": 0, "crashes": [], "hangs": [], "sanitizer": [], "fatal": [], "unquit": 0}
    seed = args.seed * 1000003
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        running = set()
        while totals["keys"] < args.keys or running:
            while len(running) < args.jobs and totals["keys"] + len(running) * args.session_keys < args.keys:
                seed += 1
                running.add(pool.submit(one_session, binary, seed, args.session_keys))
            if not running:
                break
            done, running = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                result = future.result()
                totals["keys"] += result["keys"]
                totals["sessions"] += 1
                if result["crash"]:
                    totals["crashes"].append(result["crash"])
                if result["hang"]:
                    totals["hangs"].append(result["hang"])
                totals["sanitizer"] += result["sanitizer"]
                totals["unquit"] += result.get("unquit", 0)
                totals["fatal"] += ["%s (seed %d)" % (f, result["seed"]) for f in result["fatal"]]
            if totals["sessions"] % 20 == 0 and done:
                print("... %d keys, %d sessions, %.0f s" % (totals["keys"], totals["sessions"],
                                                           time.monotonic() - started), flush=True)
    seconds = time.monotonic() - started
    print(json.dumps({"keys": totals["keys"], "sessions": totals["sessions"], "crashes": len(totals["crashes"]),
                      "hangs": len(totals["hangs"]), "sanitizer_reports": len(totals["sanitizer"]),
                      "fatal_error_screens": len(totals["fatal"]), "ended_by_signal_not_keys": totals["unquit"],
                      "seconds": round(seconds)}))
    for line in totals["crashes"] + totals["hangs"] + totals["fatal"][:20]:
        print("  " + line)
    for report in totals["sanitizer"][:5]:
        print(report)
    failed = totals["crashes"] or totals["hangs"] or totals["sanitizer"]
    print("FAIL" if failed else "PASS")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
