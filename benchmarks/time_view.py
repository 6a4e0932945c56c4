#!/usr/bin/env python3
"""Times `tessel view --dump` and `tessel check` against xmllint on generated results.

For each size the script generates a result with tools/make_result.py (kept
in the work folder for later runs), then runs every tool on it in turn,
round after round, so that a slow moment of the machine falls on all of them
alike. It prints each tool's median wall time and its peak memory (the
largest of its rounds, from /usr/bin/time), and the ratios: to the streaming
validation `xmllint --stream --noout --schema`, of the peak memory to the
file's size, and of each size's time to the previous size's.

The tessel tools run with --timings, and for the largest size the script
prints where their time went: the median seconds of each phase they report,
the rest of the wall time (outside the phases: the start of the process,
letting the view go, the exit), and the peak memory the tool itself reports.

    benchmarks/time_view.py --tessel build/release/src/tessel [--sizes 10000,100000] [--runs 3]

With --wine BUILD_DIR the Windows tool BUILD_DIR/src/tessel.exe runs under
Wine as well, through cmake/wine-run.sh; the script starts a persistent
wineserver for the build's prefix and stops it again. It needs a display:
run it inside xvfb-run. Its dump must equal the native one, byte for byte
but for the CR LF line ends of Windows.

Every tool must succeed (xmllint: the file validates); otherwise the script
names the failure and exits 1.
"""

import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCHEMA = ROOT / "src" / "result" / "result_schema.xsd"
GENERATOR = ROOT / "tools" / "make_result.py"
WINE_RUN = ROOT / "cmake" / "wine-run.sh"
STREAM = "xmllint --stream --schema"


def generate(work, size, seed, dense):
    path = work / "result-{}-seed{}{}.xml".format(size, seed, "-dense" if dense else "")
    if not path.exists():
        partial = path.with_suffix(".partial")
        subprocess.run([sys.executable, str(GENERATOR), str(size), "-o", str(partial), "--seed", str(seed)] +
                       (["--dense"] if dense else []), check=True, stderr=subprocess.DEVNULL)
        partial.rename(path)
    return path


def measure(command, output):
    """Runs `command` with its output in the file `output` (standard error
    beside it, .err); returns the wall seconds and the peak resident
    kilobytes, or raises with the reason."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as stats, open(output, "wb") as out, \
            open(output.with_suffix(".err"), "wb") as err:
        start = time.perf_counter()
        run = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", stats.name] + command,
                             stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        fields = stats.read().split()
    if run.returncode != 0:
        raise RuntimeError("{} exited with {}; its output is in {}".format(" ".join(command), run.returncode, output))
    return wall, int(fields[-1])


def read_timings(path):
    """The phases that --timings printed into the file, in their order, with
    their seconds, and the peak memory in MB; raises when there is no report."""
    phases = {}
    heading = False
    for line in path.read_text(errors="replace").splitlines():
        line = line.rstrip("\r")
        if not heading:
            heading = re.fullmatch(r"phase +seconds", line) is not None
            continue
        peak = re.fullmatch(r"peak memory +([0-9.]+) MB", line)
        if peak:
            return phases, float(peak.group(1))
        phase = re.fullmatch(r"(.*\S) +([0-9]+\.[0-9]+)", line)
        if phase:
            phases[phase.group(1)] = float(phase.group(2))
    raise RuntimeError("no report of --timings in {}".format(path))


def tools(args, path):
    """Each tool's name, its command and whether it reports its phases."""
    listed = [
        (STREAM, ["xmllint", "--stream", "--noout", "--schema", str(SCHEMA), str(path)], False),
        ("xmllint DOM", ["xmllint", "--noout", str(path)], False),
        ("tessel view --dump", [args.tessel, "view", "--dump", "--timings", str(path)], True),
        ("tessel check", [args.tessel, "check", "--timings", str(path)], True),
    ]
    if args.wine:
        exe = str(pathlib.Path(args.wine) / "src" / "tessel.exe")
        listed.append(("tessel.exe view --dump (Wine)",
                       [str(WINE_RUN), "--build-dir", args.wine, exe, "view", "--dump", "--timings", str(path)], True))
    return listed


class Runs:
    """What the rounds of one size measured."""

    def __init__(self, listed):
        self.walls = {name: [] for name, _, _ in listed}
        self.peaks = {name: 0 for name, _, _ in listed}
        # Of the tools that report them: each round's phases, and the largest peak they report.
        self.phases = {name: [] for name, _, timed in listed if timed}
        self.own_peaks = {name: 0.0 for name in self.phases}

    def median_walls(self):
        return {name: statistics.median(t) for name, t in self.walls.items()}


def run_size(args, work, size):
    path = generate(work, size, args.seed, args.dense)
    listed = tools(args, path)
    runs = Runs(listed)
    for _ in range(args.runs):
        for index, (name, command, timed) in enumerate(listed):
            output = work / "out-{}-{}.txt".format(size, index)
            wall, peak = measure(command, output)
            runs.walls[name].append(wall)
            runs.peaks[name] = max(runs.peaks[name], peak)
            if timed:
                phases, own_peak = read_timings(output.with_suffix(".err"))
                runs.phases[name].append(phases)
                runs.own_peaks[name] = max(runs.own_peaks[name], own_peak)
    if args.wine:
        native = (work / "out-{}-2.txt".format(size)).read_bytes()
        # Text mode on Windows ends each line with CR LF.
        wine = (work / "out-{}-{}.txt".format(size, len(listed) - 1)).read_bytes().replace(b"\r\n", b"\n")
        if native != wine:
            raise RuntimeError("the dump under Wine differs from the native one for {} elements".format(size))
    return path.stat().st_size, runs


def report(size, file_bytes, walls, peaks, previous):
    file_mb = file_bytes / 1e6
    print("\n{:,} elements, {:.1f} MB".format(size, file_mb))
    print("  {:<32} {:>9} {:>9} {:>10} {:>9} {:>9}".format(
        "tool", "wall s", "x stream", "peak MB", "x file", "x prev"))
    for name, wall in walls.items():
        peak_mb = peaks[name] * 1024 / 1e6
        ratio = wall / walls[STREAM] if walls[STREAM] > 0 else float("nan")
        growth = "{:9.2f}".format(wall / previous[name]) if previous and previous.get(name) else "{:>9}".format("-")
        print("  {:<32} {:9.3f} {:9.2f} {:10.1f} {:9.2f} {}".format(
            name, wall, ratio, peak_mb, peak_mb / file_mb, growth))
    wine = [name for name in walls if name.endswith("(Wine)")]
    for name in wine:
        native = walls["tessel view --dump"]
        if native > 0:
            print("  Wine / native tessel view --dump: {:.2f}".format(walls[name] / native))


def report_phases(size, runs):
    """The median seconds of each phase of each tool that reports them, in
    the order the tools ran them, then the rest of the wall time and the
    peak memory each reports."""
    names = list(runs.phases)
    order = []
    for name in names:
        for rounds in runs.phases[name]:
            order += [phase for phase in rounds if phase not in order]
    print("\nWhere the time went at {:,} elements (seconds, median of {} rounds)".format(size, len(runs.phases[names[0]])))

    def row(label, values):
        print("  {:<20} ".format(label) + "  ".join("{:>{}}".format(value, len(name)) for value, name in zip(values, names)))

    row("phase", names)

    for phase in order:
        row(phase, ["{:.3f}".format(statistics.median(r[phase] for r in runs.phases[name]))
                    if phase in runs.phases[name][0] else "-" for name in names])
    row("outside the phases", ["{:.3f}".format(statistics.median(
        wall - sum(r.values()) for wall, r in zip(runs.walls[name], runs.phases[name]))) for name in names])
    row("wall", ["{:.3f}".format(statistics.median(runs.walls[name])) for name in names])
    row("peak memory MB", ["{:.1f}".format(runs.own_peaks[name]) for name in names])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tessel", required=True, help="the native tessel program")
    parser.add_argument("--sizes", default="10000,100000,1000000", help="element counts, comma separated")
    parser.add_argument("--runs", type=int, default=3, help="rounds of every tool on every size")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--dense", action="store_true", help="denser results: about 72 bytes an element")
    parser.add_argument("--work", help="folder for the generated files and outputs (default: a temporary one)")
    parser.add_argument("--wine", metavar="BUILD_DIR", help="also run BUILD_DIR/src/tessel.exe under Wine")
    args = parser.parse_args()
    sizes = [int(s.replace("_", "")) for s in args.sizes.split(",")]

    with tempfile.TemporaryDirectory(prefix="tessel-time-") as scratch:
        work = pathlib.Path(args.work or scratch)
        work.mkdir(parents=True, exist_ok=True)
        server = [str(WINE_RUN), "--build-dir", args.wine or "", "--server"]
        if args.wine:
            if not os.environ.get("DISPLAY"):
                parser.error("--wine needs a display: run the script inside xvfb-run")
            subprocess.run(server + ["-k"], stderr=subprocess.DEVNULL)
            subprocess.run([str(WINE_RUN), "--build-dir", args.wine, "--init"], check=True)
            subprocess.run(server + ["-w"])
            subprocess.run(server + ["-p"], check=True)
        try:
            previous = None
            print("Median of {} rounds; peak memory is the largest round's.".format(args.runs))
            for size in sizes:
                file_bytes, runs = run_size(args, work, size)
                walls = runs.median_walls()
                report(size, file_bytes, walls, runs.peaks, previous)
                previous = walls
                sys.stdout.flush()
            report_phases(sizes[-1], runs)
        except (RuntimeError, subprocess.CalledProcessError) as failure:
            print("time_view.py: {}".format(failure), file=sys.stderr)
            return 1
        finally:
            if args.wine:
                subprocess.run(server + ["-k"], stderr=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
