#!/usr/bin/env python3
"""The render tool's files.

    test_render.py <corvane_render> [clipping|write-input]

clipping: the tool never clips silently. By default it writes 32-bit float samples, every one as
the plug-in gave it, and when asked for an integer file it says how many samples it clipped. A
loud sine (1.5 times full scale) goes through the built plug-in; the samples beyond full scale
are counted here, in the float file, and the tool's report for 16- and 24-bit files must name
that count; a quiet sine gives no report.

write-input: --write-input writes the input as the plug-in receives it: the samples of the input
file, then the tail's silence, in the channels of the input bus (a mono bus takes the left
channel); and the demo voice for as long as it was asked to sing, then silence."""

import math
import os
import struct
import subprocess
import sys
import tempfile

RATE = 44100
FLOAT_TAG = 3
EXTENSIBLE_TAG = 0xFFFE


def write_float_wav(path, amplitude, seconds=1.0, hz=220.0, right_hz=None):
    frames = int(RATE * seconds)
    samples = []
    for i in range(frames):
        v = amplitude * math.sin(2.0 * math.pi * hz * i / RATE)
        w = amplitude * math.sin(2.0 * math.pi * (right_hz or hz) * i / RATE)
        samples += [v, w]
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", FLOAT_TAG, 2, RATE, RATE * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_wav(path, with_layout=False):
    """(format tag, bits, samples of all channels interleaved) of a WAV file; with_layout adds
    its channel count and sample rate."""
    with open(path, "rb") as f:
        raw = f.read()
    tag = bits = channels = rate = None
    i = 12
    while i + 8 <= len(raw):
        cid, size = raw[i:i + 4], struct.unpack("<I", raw[i + 4:i + 8])[0]
        body = raw[i + 8:i + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == EXTENSIBLE_TAG:
                tag = struct.unpack("<H", body[24:26])[0]
        elif cid == b"data":
            samples = None
            if tag == FLOAT_TAG and bits == 32:
                samples = struct.unpack("<%df" % (len(body) // 4), body)
            return (tag, bits, samples, channels, rate) if with_layout else (tag, bits, samples)
        i += 8 + size + (size & 1)
    raise AssertionError("no data chunk in " + path)


def render(tool, source, out, *extra):
    run = subprocess.run([tool, "--in", source, "--out", out, *extra], capture_output=True,
                         text=True, check=False)
    if run.returncode != 0:
        raise AssertionError("render failed: " + run.stderr)
    return run.stderr


def check_clipping(tool):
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


def check_write_input(tool):
    tail = 0.5
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.wav")
        write_float_wav(source, 0.5, hz=220.0, right_hz=330.0)
        _, _, given = read_wav(source)
        frames = len(given) // 2
        out = os.path.join(folder, "out.wav")
        fed = os.path.join(folder, "fed.wav")
        silence = int(tail * RATE)

        for extra, channels in (([], 2), (["--mono-in"], 1)):
            render(tool, source, out, "--tail", str(tail), "--write-input", fed, *extra)
            tag, bits, samples, count, rate = read_wav(fed, with_layout=True)
            assert (tag, bits, count, rate) == (FLOAT_TAG, 32, channels, RATE), \
                "fed file: format %s, %s bits, %s channels at %s Hz" % (tag, bits, count, rate)
            assert len(samples) == (frames + silence) * channels, "fed file: %d samples" % len(samples)
            expected = given if channels == 2 else given[0::2]
            assert samples[:frames * channels] == expected, "the fed sound differs from the file's"
            assert not any(samples[frames * channels:]), "the tail is not silent"

        # The demo voice, made at the rate of the render: asked for 1 s at 48 kHz, then the tail.
        run = subprocess.run([tool, "--seconds", "1", "--tail", str(tail), "--rate", "48000",
                              "--write-input", fed, "--out", out], capture_output=True, text=True,
                             check=False)
        assert run.returncode == 0, "render failed: " + run.stderr
        tag, bits, samples, count, rate = read_wav(fed, with_layout=True)
        assert (count, rate) == (2, 48000), "demo fed as %s channels at %s Hz" % (count, rate)
        sung = 48000 * 2
        assert len(samples) == sung + int(tail * 48000) * 2, "demo fed: %d samples" % len(samples)
        assert max(abs(x) for x in samples[:sung]) > 0.1, "the demo voice is not in the fed file"
        assert not any(samples[sung:]), "the demo's tail is not silent"
    print("render tool: the fed input written as received")


def main():
    tool = sys.argv[1]
    check = sys.argv[2] if len(sys.argv) > 2 else "clipping"
    {"clipping": check_clipping, "write-input": check_write_input}[check](tool)


if __name__ == "__main__":
    main()
