#!/usr/bin/env python3
"""Times `tessel browse` on a large generated result in a real terminal.

tmux runs browse at a fixed size; one control-mode client of tmux sends the
keys and reads the screen, so that no tmux program starts per look (one
costs about 5 ms, a third of a frame). The script says how soon
"loading FILE…" shows, how soon the first screen shows against the time of
`tessel check` of the same file in the same run (goal: at most 1.2), and how
long each key, click and wheel turn takes until the screen changes, with
the caret far down the tree, against a frame of 16 ms (goal: at most 1).
Tab, which only moves the focus mark, shows what tmux's round trip adds.

    benchmarks/browse_bench.py --tessel build/release/src/tessel [--elements 1000000] [--rounds 3] [--show-equal]

Each line gives the median and the worst of the rounds; the ratios are of
the median first screen to the median check, and of each step's worst time
to the frame. The result is generated with tools/make_result.py --seed 1.
With --show-equal the e filter shows every element before the keys (the
line "filter" is how long that took; it rebuilds the rows, so it has no
goal), and the keys move through all of them.
"""

import argparse
import os
import pathlib
import selectors
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
GENERATOR = ROOT / "tools" / "make_result.py"
FRAME_MS = 16.0
COLUMNS, LINES = 120, 40
HELP_LINE = " q quit"


class ControlClient:
    """One tmux server of the run's own, driven through a control-mode client."""

    def __init__(self, folder):
        env = dict(os.environ, LC_ALL="C.UTF-8")
        self.process = subprocess.Popen(
            ["tmux", "-S", str(folder / "socket"), "-f", "/dev/null", "-C", "new-session", "-s", "bench",
             "-c", str(folder), "sleep 1000000"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.process.stdout, selectors.EVENT_READ)
        self.buffer = b""
        self.outputs = []  # arrival times of %output lines not yet waited for
        self.command(f"refresh-client -C {COLUMNS}x{LINES}")

    def close(self):
        try:
            self.command("kill-server")
        except (OSError, RuntimeError):
            pass
        self.process.wait(timeout=10)

    def _line(self, deadline):
        """The next line from tmux with its arrival time, or None at the deadline."""
        while b"\n" not in self.buffer:
            left = deadline - time.perf_counter()
            if left <= 0 or not self.selector.select(left):
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("tmux ended")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode("utf-8", "replace"), time.perf_counter()

    def _take(self, deadline):
        """The next line that is not a %output notification; those are noted."""
        while True:
            got = self._line(deadline)
            if got is None or not got[0].startswith("%output "):
                return got
            self.outputs.append(got[1])

    def command(self, text):
        """Runs one tmux command; its reply lines."""
        self.process.stdin.write(text.encode() + b"\n")
        self.process.stdin.flush()
        deadline = time.perf_counter() + 30
        reply = None
        while True:
            got = self._take(deadline)
            if got is None:
                raise RuntimeError(f"tmux did not answer {text!r}")
            line = got[0]
            if line.startswith("%begin "):
                reply = []
            elif line.startswith("%end ") and reply is not None:
                return reply
            elif line.startswith("%error ") and reply is not None:
                raise RuntimeError(f"tmux: {text!r}: {' '.join(reply)}")
            elif reply is not None:
                reply.append(line)

    def next_output(self, deadline):
        """The arrival time of the next output of the pane, or None at the deadline."""
        while not self.outputs:
            got = self._line(deadline)
            if got is None:
                return None
            if got[0].startswith("%output "):
                self.outputs.append(got[1])
        return self.outputs.pop(0)

    def settle(self, quiet=0.1):
        """Waits until the pane has written nothing for quiet seconds, so that
        the rest of one drawing is not taken for the next step's."""
        while self.next_output(time.perf_counter() + quiet) is not None:
            pass

    def screen(self):
        return "\n".join(self.command("capture-pane -p -t bench:0.0"))



def timed(client, send):
    """Milliseconds from sending until the screen is no longer what it was."""
    client.settle()
    before = client.screen()
    client.outputs.clear()
    start = time.perf_counter()
    client.command(send)
    while True:
        arrived = client.next_output(start + 10)
        if arrived is None:
            sys.exit(f"{send!r} did not change the screen within 10 s")
        if client.screen() != before:
            return 1000 * (arrived - start)


def mouse(code, column, line):
    """An X10 mouse report as the terminal sends one, cells counted from 0:
    code 0 is a left press, 3 the release, 64 the wheel up, 65 down."""
    report = [0x1B, ord("["), ord("M"), 32 + code, 33 + column, 33 + line]
    return "send-keys -t bench:0.0 -H " + " ".join(f"{byte:02x}" for byte in report)


def key(name):
    return f"send-keys -t bench:0.0 {name}"


# From the top to the last row and back, then near the end: each step
# changes the screen. Down from a selected object moves to the next object,
# and stays on the last: so it starts two rows up. The clicks hit two
# different rows' labels in the left pane, the wheel turns over it.
# Each step: its name, what is timed, and what follows untimed (a click is
# timed from its press; the release changes nothing).
STEPS = [
    ("End", key("End"), None),
    ("Home", key("Home"), None),
    ("End", key("End"), None),
    ("PageUp", key("PPage"), None),
    ("PageDown", key("NPage"), None),
    ("Up", key("Up"), None),
    ("Up", key("Up"), None),
    ("Down", key("Down"), None),
    ("Left", key("Left"), None),
    ("Right", key("Right"), None),
    ("click", mouse(0, 30, 10), mouse(3, 30, 10)),
    ("click", mouse(0, 30, 12), mouse(3, 30, 12)),
    ("wheel", mouse(64, 30, 20), None),
    ("wheel", mouse(65, 30, 20), None),
    ("Tab", key("Tab"), None),
]


def run_round(client, tessel, result, times, show_equal):
    start = time.perf_counter()
    subprocess.run([tessel, "check", str(result)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    times.setdefault("check", []).append(1000 * (time.perf_counter() - start))

    loading = f"loading {result.name}\u2026"
    client.outputs.clear()
    start = time.perf_counter()
    client.command(f"respawn-pane -k -t bench:0.0 'env NO_COLOR=1 LC_ALL=C.UTF-8 {tessel} browse {result.name}'")
    # The loading line until the first screen, which ends with the key help.
    seen = {}
    while "first" not in seen:
        arrived = client.next_output(start + 120)
        if arrived is None:
            sys.exit(f"no first screen within 120 s; the screen:\n{client.screen()}")
        screen = client.screen()
        if loading in screen:
            seen.setdefault("loading", arrived - start)
        if any(line.startswith(HELP_LINE) for line in screen.split("\n")):
            seen["first"] = arrived - start
    for name, seconds in seen.items():
        times.setdefault(name, []).append(1000 * seconds)
    if show_equal:
        # A filter rebuilds the rows: a whole-tree step, timed but no key.
        times.setdefault("filter", []).append(timed(client, key("e")))
    for name, command, after in STEPS:
        times.setdefault(name, []).append(timed(client, command))
        if after is not None:
            client.command(after)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tessel", required=True, type=pathlib.Path)
    parser.add_argument("--elements", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--show-equal", action="store_true",
                        help="show the equal elements too (the e filter) before the keys, so that every row shows")
    arguments = parser.parse_args()
    tessel = arguments.tessel.resolve()

    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        result = folder / "result.xml"
        subprocess.run([sys.executable, str(GENERATOR), str(arguments.elements), "-o", str(result), "--seed", "1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        client = ControlClient(folder)
        times = {}
        try:
            for _ in range(arguments.rounds):
                run_round(client, tessel, result, times, arguments.show_equal)
        finally:
            client.close()

    shown = ", equal elements shown" if arguments.show_equal else ""
    print(f"tessel browse, {arguments.elements} elements, {arguments.rounds} rounds, {COLUMNS}x{LINES} cells{shown}")
    print(f"{'step':<10} {'median_ms':>10} {'worst_ms':>10} {'ratio':>8}")
    check = statistics.median(times["check"])
    for name in ["check", "loading", "first", "filter"] + list(dict.fromkeys(name for name, _, _ in STEPS)):
        values = times.get(name)
        if not values:
            if name != "filter":
                print(f"{name:<10} {'never':>10}")
            continue
        median, worst = statistics.median(values), max(values)
        line = f"{name:<10} {median:>10.1f} {worst:>10.1f}"
        if name == "first":
            line += f" {median / check:>8.2f}  first screen / check, goal <= 1.2"
        elif name not in ("check", "loading", "filter"):
            line += f" {worst / FRAME_MS:>8.2f}  worst / frame, goal <= 1"
        print(line)


if __name__ == "__main__":
    main()
