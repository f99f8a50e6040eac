#!/usr/bin/env python3
"""The Windows deliverables, run under wine64 (headless) by the render tool's Windows build.

usage: check_windows.py [--windows-build build-win] [--linux-build build] [--jobs N]

For each of the two binaries (the VST3 bundle and the VST2 DLL):

- identity and layouts: what a host reads of it (corvane_render --describe) and its host
  parameters (--list-params) are what the Linux build of the same format shows, and name the
  product, its vendor and version, and the layouts the product takes;
- processing: the demo voice at 44100 and 96000 Hz in blocks of 1, 64 and 4096 samples comes out
  without a NaN or an infinity and as the Linux build makes it of the same input;
- state: a saved state restores to the same state, a host's garbage changes nothing, and the
  state is the one the Linux build saves;
- freeze: switched on at 2 s while the voice sings and off at 6 s by the host automating the
  FREEZE parameter, the spectral and the velvet freeze hold the voice through the silence that
  follows at a steady level, let it go to silence after, and sound as in the Linux build.

The editor is not checked here (under wine it shows a black window); the Linux build's tests
cover it. Prints one line per check and "N passed, N failed"; exits non-zero on a failure.
"""

import argparse
import array
import concurrent.futures
import math
import os
import shutil
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARTEFACTS = os.path.join("plugin", "Corvane_artefacts", "Release")
PRODUCT = "QELM Corvane"

# The freeze cases, as the Linux end-to-end tests switch them: the host automates the FREEZE
# parameter, on at 2 s while the voice still sings, off at 6 s, with REVERB MIX at 0 from the
# start, so that what sounds while the input is silent is the freeze's alone (the chain's reverb
# would add a tail of its own). The spectral freeze is the first unit of the built-in
# definition; the velvet freeze takes its place through a content definition in the update
# folder. The velvet freeze replays randomly placed grains, whose level over a second wanders by
# about 0.5 dB.
FREEZE_AUTOMATION = ["--param", "REVERB MIX=0@0", "--param", "FREEZE=1@2.0",
                     "--param", "FREEZE=0@6.0"]
FREEZES = [("spectral", None, 1.0), ("velvet", "VelvetFreeze.xml", 1.5)]
PROCESS_CASES = [(rate, block) for rate in (44100, 96000) for block in (1, 64, 4096)]
# Both builds run the same code on the same processor; only the C libraries differ.
LARGEST_DIFFERENCE = 1e-5


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Binaries:
    """The plug-ins and render tools of both builds, and how wine reaches the files."""

    def __init__(self, windows_build, linux_build, work):
        self.work = work
        win = os.path.join(windows_build, ARTEFACTS)
        lin = os.path.join(linux_build, ARTEFACTS)
        self.windows = {"VST3": os.path.join(win, "VST3", PRODUCT + ".vst3"),
                        "VST": os.path.join(win, "VST", PRODUCT + ".dll")}
        self.linux = {"VST3": os.path.join(lin, "VST3", PRODUCT + ".vst3"),
                      "VST": os.path.join(lin, "VST", PRODUCT + ".so")}
        self.windows_render = os.path.join(windows_build, "tools", "corvane_render.exe")
        self.linux_render = os.path.join(linux_build, "tools", "corvane_render")
        for path in [self.windows_render, self.linux_render, *self.windows.values(),
                     *self.linux.values()]:
            if not os.path.exists(path):
                sys.exit(f"check_windows: {path} is missing; build both first")

        self.wine = shutil.which("wine64") or "/usr/lib/wine/wine64"
        self.wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
        prefix = os.path.join(windows_build, "wine-prefix")
        self.env = dict(os.environ)
        # A prefix of the build's own, no display (headless), no prompt for wine's Mono or
        # Gecko, and quiet.
        self.env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("CORVANE_APPDATA_ROOT", None)
        # Each render gets a fresh application-data folder of its own, the Linux ones too.
        self.linux_env = {k: v for k, v in os.environ.items() if k != "CORVANE_APPDATA_ROOT"}

    @staticmethod
    def windows_path(path):
        # A fresh prefix maps drive Z: to the root of the Linux file system.
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def run_windows(self, args, plugin_format):
        command = [self.wine, self.windows_render, "--plugin",
                   self.windows_path(self.windows[plugin_format]), *args]
        result = subprocess.run(command, env=self.env, capture_output=True, text=True,
                                timeout=600)
        # The render tool explains every failure of its own on stderr. A failure with nothing
        # said at all is wine failing to start the program (seen on a heavily loaded machine),
        # so such a run is tried once more and says so.
        if result.returncode != 0 and not result.stderr.strip() and not result.stdout.strip():
            print(f"note  wine gave exit code {result.returncode} without a word; running again",
                  flush=True)
            result = subprocess.run(command, env=self.env, capture_output=True, text=True,
                                    timeout=600)
        return result

    def run_linux(self, args, plugin_format):
        command = [self.linux_render, "--plugin", self.linux[plugin_format], *args]
        return subprocess.run(command, env=self.linux_env, capture_output=True, text=True,
                              timeout=600)

    def stop_wine(self):
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=120)


def succeeded(result, what):
    check(result.returncode == 0,
          f"{what} exited with {result.returncode}: {result.stderr.strip()[-600:]}"
          f"{result.stdout.strip()[-300:]}")
    return result.stdout.replace("\r\n", "\n")


def read_float_wav(path):
    """Channels of a 32-bit float WAV file (as the render tool writes it with --bits 32)."""
    data = open(path, "rb").read()
    check(data[:4] == b"RIFF" and data[8:12] == b"WAVE", f"{path}: not a WAV file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            samples = array.array("f")
            samples.frombytes(body[:len(body) // 4 * 4])
        at += 8 + size + (size & 1)
    check(fmt is not None and samples is not None, f"{path}: no format or no data")
    tag, channels, rate, _, _, bits = fmt
    if tag == 0xFFFE:  # extensible: the format is the sub-format's first two bytes
        tag = struct.unpack("<H", data[data.index(b"fmt ") + 8 + 24:][:2])[0]
    check(tag == 3 and bits == 32, f"{path}: not 32-bit float samples")
    return rate, [samples[c::channels] for c in range(channels)]


def rms(channels, rate, start, end):
    a, b = int(start * rate), int(end * rate)
    total = sum(x * x for c in channels for x in c[a:b])
    return math.sqrt(total / max(1, (b - a) * len(channels)))


def decibels(ratio):
    return 20.0 * math.log10(max(ratio, 1e-12))


# --- the checks ----------------------------------------------------------------------------

def check_identity(bins, fmt):
    windows = succeeded(bins.run_windows(["--describe"], fmt), "the Windows --describe")
    linux = succeeded(bins.run_linux(["--describe"], fmt), "the Linux --describe")
    fields = dict(line.split(": ", 1) for line in windows.splitlines() if ": " in line)
    check(fields.get("format") == fmt, f"format {fields.get('format')}")
    check(fields.get("name") == PRODUCT, f"name {fields.get('name')}")
    check(fields.get("vendor") == "QELM", f"vendor {fields.get('vendor')}")
    check(fields.get("version", "").startswith("1.4.0"), f"version {fields.get('version')}")
    check(fields.get("midi in") == "yes" and fields.get("tail seconds") == "0",
          "MIDI input and a tail of 0 s")
    for layout in ("Mono > Mono", "Mono > Stereo", "Stereo > Stereo"):
        check(fields.get("layout " + layout) == "accepted", f"{layout} is not accepted")
    check(windows == linux, "differs from the Linux build:\n" + windows + "---\n" + linux)
    # The host parameters, their names and their values as text (formatted by the C library).
    windows = succeeded(bins.run_windows(["--list-params"], fmt), "the Windows --list-params")
    linux = succeeded(bins.run_linux(["--list-params"], fmt), "the Linux --list-params")
    check("FREEZE" in windows, "no FREEZE host parameter")
    check(windows == linux, "the host parameters differ from the Linux build's:\n" + windows +
          "---\n" + linux)


def render_both(bins, fmt, name, args, appdata=None):
    """Renders with both builds into 32-bit float files, each in an application-data folder of
    its own made by `appdata(folder)` when given; returns (rate, windows, linux)."""
    def run(side, runner, path_of):
        out = os.path.join(bins.work, f"{name}-{side}.wav")
        extra = []
        if appdata is not None:
            folder = os.path.join(bins.work, f"{name}-{side}-appdata")
            shutil.rmtree(folder, ignore_errors=True)
            appdata(folder)
            extra = ["--appdata", path_of(folder)]
        succeeded(runner(["--bits", "32", *args, *extra, "--out", path_of(out)], fmt),
                  f"the {side} render")
        return read_float_wav(out)

    rate, windows = run("windows", bins.run_windows, bins.windows_path)
    _, linux = run("linux", bins.run_linux, lambda path: path)
    return rate, windows, linux


def largest_difference(a, b):
    check(len(a) == len(b) and all(len(x) == len(y) for x, y in zip(a, b)),
          "not as long as the Linux build's output")
    return max(abs(x - y) for ca, cb in zip(a, b) for x, y in zip(ca, cb))


def check_processing(bins, fmt, rate, block):
    args = ["--seconds", "1", "--rate", str(rate), "--block", str(block)]
    got_rate, windows, linux = render_both(bins, fmt, f"process-{fmt}-{rate}-{block}", args)
    check(got_rate == rate, f"written at {got_rate} Hz")
    check(len(windows) == 2 and len(windows[0]) == rate, "not 1 s of stereo")
    check(all(math.isfinite(x) for c in windows for x in c), "NaN or infinity in the output")
    check(rms(windows, rate, 0.1, 0.9) > 0.05, "the voice is lost")
    largest = largest_difference(windows, linux)
    check(largest < LARGEST_DIFFERENCE, f"differs from the Linux build by up to {largest:.3g}")


def check_state(bins, fmt):
    def path(name):
        return os.path.join(bins.work, f"state-{fmt}-{name}")

    def windows_render(*args):
        out = bins.windows_path(path("out.wav"))
        succeeded(bins.run_windows(["--seconds", "0.2", "--out", out, *args], fmt),
                  "the Windows render")

    saved, restored, after_junk, linux = (path(n) for n in ("saved", "restored", "junk-saved",
                                                            "linux"))
    with open(path("junk"), "wb") as junk:
        junk.write(b"not a state at all")
    windows_render("--save-state", bins.windows_path(saved))
    windows_render("--state", bins.windows_path(saved), "--save-state",
                   bins.windows_path(restored))
    windows_render("--state", bins.windows_path(path("junk")), "--save-state",
                   bins.windows_path(after_junk))
    succeeded(bins.run_linux(["--seconds", "0.2", "--out", path("linux.wav"), "--save-state",
                              linux], fmt), "the Linux render")

    def read(p):
        return open(p, "rb").read()

    check(len(read(saved)) > 8, "the saved state is empty")
    check(read(restored) == read(saved), "the restored state differs from the saved one")
    check(read(after_junk) == read(saved), "garbage from the host changed the state")
    check(read(saved) == read(linux), "the state differs from the Linux build's")


def install_definition(appdata, definition):
    """A content definition in the update folder, converted by the build's converter, as the
    Linux end-to-end tests install it."""
    updates = os.path.join(appdata, "QELM", PRODUCT, "Updates")
    os.makedirs(updates, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "contentgen", "contentgen.py"),
                    "--update", os.path.join(ROOT, "tests", "e2e", "content", definition),
                    os.path.join(updates, PRODUCT + "_UPDATE_199.txt")], check=True)


def check_freeze(bins, fmt, name, definition, steady_db):
    # The voice sings for 2.5 s, silence follows to the end of 8 s.
    rate, out, linux = render_both(
        bins, fmt, f"freeze-{fmt}-{name}",
        ["--seconds", "2.5", "--tail", "5.5", "--tempo", "120", *FREEZE_AUTOMATION],
        (lambda folder: install_definition(folder, definition)) if definition else None)
    check(len(out[0]) == 8 * rate, "not 8 s long")
    check(all(math.isfinite(x) for c in out for x in c), "NaN or infinity in the output")
    voice = rms(out, rate, 0.5, 1.9)
    check(voice > 0.05, f"the voice does not pass before the freeze ({voice:.3g})")
    held = [rms(out, rate, s, s + 1.0) for s in (3.0, 4.0, 5.0)]
    check(min(held) > 0.1 * voice, "the held sound is lost: " +
          " ".join(f"{decibels(h):.1f}" for h in held) + " dBFS")
    check(decibels(max(held) / min(held)) < steady_db, "the held level is not steady: " +
          " ".join(f"{decibels(h):.2f}" for h in held) + " dBFS")
    check(decibels(rms(out, rate, 6.5, 8.0) / min(held)) < -60.0, "not silent after the release")
    largest = largest_difference(out, linux)
    check(largest < LARGEST_DIFFERENCE, f"differs from the Linux build by up to {largest:.3g}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--windows-build", default=os.path.join(ROOT, "build-win"))
    parser.add_argument("--linux-build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    options = parser.parse_args()

    work = os.path.join(os.path.abspath(options.windows_build), "windows-checks")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    bins = Binaries(os.path.abspath(options.windows_build), os.path.abspath(options.linux_build),
                    work)

    checks = []
    for fmt in ("VST3", "VST"):
        checks.append((f"{fmt} identity and layouts", check_identity, (bins, fmt)))
        for rate, block in PROCESS_CASES:
            checks.append((f"{fmt} processing at {rate} Hz in blocks of {block}",
                           check_processing, (bins, fmt, rate, block)))
        checks.append((f"{fmt} state round trip", check_state, (bins, fmt)))
        for name, definition, steady_db in FREEZES:
            checks.append((f"{fmt} {name} freeze holds and lets go", check_freeze,
                           (bins, fmt, name, definition, steady_db)))

    # The first wine run makes the prefix; the others may then run side by side.
    first, rest = checks[0], checks[1:]
    results = []

    def run(entry):
        name, function, args = entry
        try:
            function(*args)
            return name, None
        except Failure as failure:
            return name, str(failure)
        except (OSError, subprocess.SubprocessError) as error:
            return name, f"{type(error).__name__}: {error}"

    results.append(run(first))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        results.extend(pool.map(run, rest))
    bins.stop_wine()

    failed = 0
    for name, failure in results:
        if failure is None:
            print(f"ok    {name}")
        else:
            failed += 1
            print(f"FAIL  {name}: {failure}")
    print(f"windows: {len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
