#!/usr/bin/env python3
"""Overlays in contentgen.py: applied to their base before the conversion, and a path that
matches nothing fails the conversion."""

import base64
import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contentgen  # noqa: E402

BASE = """<XKZ><ALL_FX>
  <PGUI QELM_Lock_WH="0" WH_N0="MAIN" WH_N1="FREEZE"/>
  <SGC><SGCHAIN><Structure structure_size="3">
    <SG0 ID_SG="0" SG_NAME="A"/>
    <SG1 ID_SG="1" SG_NAME="B"/>
    <SG2 ID_SG="2" SG_NAME="C"/>
  </Structure></SGCHAIN></SGC>
  <SG_BACK ID_SG="0"/>
</ALL_FX></XKZ>"""

OVERLAY = """<XKZ-overlay base="../base.xml">
  <set path="ALL_FX/PGUI" WH_N1="VELVET" QELM_Lock_WH_Proportion="6.5"/>
  <replace path="ALL_FX/SGC/SGCHAIN/Structure/SG1">
    <SG1 ID_SG="1" SG_NAME="LFO" SG_MODE="1"/>
  </replace>
  <remove path="ALL_FX/SGC/SGCHAIN/Structure/SG2"/>
  <append path="ALL_FX/SGC/SGCHAIN/Structure"><SG3 ID_SG="2" SG_NAME="D"/></append>
  <set path="ALL_FX/SGC/SGCHAIN/Structure" structure_size="3"/>
</XKZ-overlay>"""

# A changed key keeps its place, a new one goes last; the replaced element keeps its position.
EXPECTED = ('<XKZ><ALL_FX><PGUI B="0" EN0="MAIN" EN1="VELVET" A="650000" SHO="1"/>'
            '<SGC><SGCHAIN><Structure As="3"><SG0 D="0" E="A"/><SG1 D="1" E="LFO" O="1"/>'
            '<SG3 D="2" E="D"/></Structure></SGCHAIN></SGC><SG_BACK D="0"/></ALL_FX></XKZ>')


class OverlayTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.write("base.xml", BASE)

    def write(self, name, text):
        path = os.path.join(self.tmp.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_main(self, *args):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            code = contentgen.main(["contentgen.py"] + list(args))
        return code, err.getvalue()

    def test_applied_to_the_base_in_both_output_modes(self):
        overlay = self.write("sub/overlay.xml", OVERLAY)
        update = os.path.join(self.tmp.name, "update.txt")
        source = os.path.join(self.tmp.name, "out.cpp")
        self.assertEqual(self.run_main("--update", overlay, update), (0, ""))
        self.assertEqual(self.run_main(overlay, source), (0, ""))

        with open(update, encoding="ascii") as f:
            encoded = f.read()
        data = EXPECTED.encode("utf-8")
        self.assertEqual(base64.b64decode(encoded),
                         b"VC2!" + struct.pack("<I", len(data)) + data + b"\0")
        with open(source, encoding="ascii") as f:
            pieces = [line.strip()[1:-2] for line in f if line.startswith('    "')]
        self.assertEqual("".join(pieces), encoded)

    def test_a_path_that_matches_nothing_fails(self):
        cases = [("leaf", '<remove path="ALL_FX/SGC/SGCHAIN/Structure/SG9"/>',
                  "ALL_FX/SGC/SGCHAIN/Structure/SG9"),
                 ("inner", '<set path="ALL_FX/FXC/FXCHAIN" FXCHAIN_size="1"/>',
                  "ALL_FX/FXC/FXCHAIN"),
                 ("after an earlier removal",
                  '<remove path="ALL_FX/SG_BACK"/><set path="ALL_FX/SG_BACK" ID_SG="1"/>',
                  "ALL_FX/SG_BACK")]
        for name, ops, path in cases:
            with self.subTest(name):
                overlay = self.write("sub/stale.xml",
                                     '<XKZ-overlay base="../base.xml">%s</XKZ-overlay>' % ops)
                out = os.path.join(self.tmp.name, "stale.txt")
                code, err = self.run_main("--update", overlay, out)
                self.assertEqual(code, 1)
                self.assertIn("path %s matches nothing" % path, err)
                self.assertFalse(os.path.exists(out))

    def test_an_append_that_would_repeat_a_tag_fails(self):
        overlay = self.write("sub/twice.xml", '<XKZ-overlay base="../base.xml"><append '
                             'path="ALL_FX/SGC/SGCHAIN/Structure"><SG1 ID_SG="5"/></append>'
                             '</XKZ-overlay>')
        out = os.path.join(self.tmp.name, "twice.txt")
        code, err = self.run_main("--update", overlay, out)
        self.assertEqual(code, 1)
        self.assertIn("already holds SG1", err)
        self.assertFalse(os.path.exists(out))

    def test_the_repository_overlays_still_fit_their_base(self):
        # A stale overlay otherwise shows only when the demo is rendered.
        root = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
        content = os.path.join(root, "tests", "e2e", "content")
        overlays = [os.path.join(content, n) for n in sorted(os.listdir(content))]
        for overlay in overlays:
            with self.subTest(os.path.basename(overlay)):
                out = os.path.join(self.tmp.name, "out.txt")
                self.assertEqual(self.run_main("--update", overlay, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
