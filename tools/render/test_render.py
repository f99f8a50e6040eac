#!/usr/bin/env python3
"""The render tool never clips silently: by default it writes 32-bit float samples, every one as
the plug-in gave it, and when asked for an integer file it says how many samples it clipped.

    test_render.py <corvane_render>

A loud sine (1.5 times full scale) goes through the built plug-in. The samples beyond full scale
are counted here, in the float file, and the tool's report for 16- and 24-bit files must name
that count; a quiet sine gives no report."""

import math
import os
import struct
import subprocess
import sys
import tempfile

RATE = 44100
FLOAT_TAG = 3
EXTENSIBLE_TAG = 0xFFFE


def write_float_wav(path, amplitude, seconds=1.0, hz=220.0):
    frames = int(RATE * seconds)
    samples = []
    for i in range(frames):
        v = amplitude * math.sin(2.0 * math.pi * hz * i / RATE)
        samples += [v, v]
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", FLOAT_TAG, 2, RATE, RATE * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_wav(path):
    """(format tag, bits, samples of all channels) of a WAV file."""
    with open(path, "rb") as f:
        raw = f.read()
    tag = bits = None
    i = 12
    while i + 8 <= len(raw):
        cid, size = raw[i:i + 4], struct.unpack("<I", raw[i + 4:i + 8])[0]
        body = raw[i + 8:i + 8 + size]
        if cid == b"fmt ":
            tag, _, _, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == EXTENSIBLE_TAG:
                tag = struct.unpack("<H", body[24:26])[0]
        elif cid == b"data":
            if tag == FLOAT_TAG and bits == 32:
                return tag, bits, struct.unpack("<%df" % (len(body) // 4), body)
            return tag, bits, None
        i += 8 + size + (size & 1)
    raise AssertionError("no data chunk in " + path)


def render(tool, source, out, *extra):
    run = subprocess.run([tool, "--in", source, "--out", out, *extra], capture_output=True,
                         text=True, check=False)
    if run.returncode != 0:
        raise AssertionError("render failed: " + run.stderr)
    return run.stderr


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        loud = os.path.join(folder, "loud.wav")
        write_float_wav(loud, 1.5)
        out = os.path.join(folder, "out.wav")

        report = render(tool, loud, out)
        tag, bits, samples = read_wav(out)
        assert (tag, bits) == (FLOAT_TAG, 32), "default file is %s-bit, format %s" % (bits, tag)
        beyond = sum(1 for x in samples if abs(x) > 1.0)
        assert beyond > 0, "the loud sine must come out beyond full scale"
        assert "clipped" not in report, report

        for depth in (16, 24):
            report = render(tool, loud, out, "--bits", str(depth))
            tag, bits, _ = read_wav(out)
            assert bits == depth, "asked for %d bits, got %s" % (depth, bits)
            expected = "%d samples beyond full scale clipped in the %d-bit file" % (beyond, depth)
            assert expected in report, "expected '%s' in: %s" % (expected, report)

        quiet = os.path.join(folder, "quiet.wav")
        write_float_wav(quiet, 0.1)
        report = render(tool, quiet, out, "--bits", "24")
        assert "clipped" not in report, report
    print("render tool: %d samples beyond full scale reported" % beyond)


if __name__ == "__main__":
    main()
