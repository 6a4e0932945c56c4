#!/usr/bin/env python3
"""Times `tessel view --dump` and `tessel check` against xmllint on generated results.

For each size the script generates a result with tools/make_result.py (kept
in the work folder for later runs), then runs every tool on it in turn,
round after round, so that a slow moment of the machine falls on all of them
alike. It prints each tool's median wall time and its peak memory (the
largest of its rounds, from /usr/bin/time), and the ratios: to the streaming
validation `xmllint --stream --noout --schema`, of the peak memory to the
file's size, and of each size's time to the previous size's.

    benchmarks/time_view.py --tessel build/release/src/tessel [--sizes 10000,100000] [--runs 3]
                            [--densities normal,dense]

--densities names the results timed at each size: normal (about 115 bytes
an element) and dense (about 72, tools/make_result.py --dense), in turn.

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


def generate(work, size, seed, density):
    dense = density == "dense"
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


def tools(args, path):
    listed = [
        (STREAM, ["xmllint", "--stream", "--noout", "--schema", str(SCHEMA), str(path)]),
        ("xmllint DOM", ["xmllint", "--noout", str(path)]),
        ("tessel view --dump", [args.tessel, "view", "--dump", str(path)]),
        ("tessel check", [args.tessel, "check", str(path)]),
    ]
    if args.wine:
        exe = str(pathlib.Path(args.wine) / "src" / "tessel.exe")
        listed.append(("tessel.exe view --dump (Wine)",
                       [str(WINE_RUN), "--build-dir", args.wine, exe, "view", "--dump", str(path)]))
    return listed


def run_size(args, work, size, density):
    path = generate(work, size, args.seed, density)
    listed = tools(args, path)
    times = {name: [] for name, _ in listed}
    peaks = {name: 0 for name, _ in listed}
    for _ in range(args.runs):
        for index, (name, command) in enumerate(listed):
            wall, peak = measure(command, work / "out-{}-{}.txt".format(size, index))
            times[name].append(wall)
            peaks[name] = max(peaks[name], peak)
    if args.wine:
        native = (work / "out-{}-2.txt".format(size)).read_bytes()
        # Text mode on Windows ends each line with CR LF.
        wine = (work / "out-{}-{}.txt".format(size, len(listed) - 1)).read_bytes().replace(b"\r\n", b"\n")
        if native != wine:
            raise RuntimeError("the dump under Wine differs from the native one for {} elements".format(size))
    return path.stat().st_size, {name: statistics.median(t) for name, t in times.items()}, peaks


def report(size, density, file_bytes, walls, peaks, previous):
    file_mb = file_bytes / 1e6
    print("\n{:,} elements, {:.1f} MB ({}, {:.0f} bytes an element)".format(
        size, file_mb, density, file_bytes / size))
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tessel", required=True, help="the native tessel program")
    parser.add_argument("--sizes", default="10000,100000,1000000", help="element counts, comma separated")
    parser.add_argument("--runs", type=int, default=3, help="rounds of every tool on every size")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--densities", default="normal",
                        help="results timed at each size, comma separated: normal, dense")
    parser.add_argument("--work", help="folder for the generated files and outputs (default: a temporary one)")
    parser.add_argument("--wine", metavar="BUILD_DIR", help="also run BUILD_DIR/src/tessel.exe under Wine")
    args = parser.parse_args()
    sizes = [int(s.replace("_", "")) for s in args.sizes.split(",")]
    densities = args.densities.split(",")
    if any(density not in ("normal", "dense") for density in densities):
        parser.error("--densities takes normal and dense")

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
            previous = {density: None for density in densities}
            print("Median of {} rounds; peak memory is the largest round's.".format(args.runs))
            for size in sizes:
                for density in densities:
                    file_bytes, walls, peaks = run_size(args, work, size, density)
                    report(size, density, file_bytes, walls, peaks, previous[density])
                    previous[density] = walls
                    sys.stdout.flush()
        except (RuntimeError, subprocess.CalledProcessError) as failure:
            print("time_view.py: {}".format(failure), file=sys.stderr)
            return 1
        finally:
            if args.wine:
                subprocess.run(server + ["-k"], stderr=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
