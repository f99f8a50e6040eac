#!/usr/bin/env python3
"""Turns the readable content definition (long keys, plain numbers) into its stored form: the
compact XML (short keys, reals as integers times 100000, "SHO" = 1) in an xml blob, Base64, cut
into pieces of 512 characters, written as a C++ source with the piece table, or (--update) as
the plain Base64 text of an update file.

usage: contentgen.py SOURCE.xml OUTPUT.cpp
       contentgen.py --update SOURCE.xml OUTPUT.txt

SOURCE.xml is a full definition (root XKZ) or an overlay: a definition stated as its differences
from a base definition, converted as if it were the base with the operations applied in order.

    <XKZ-overlay base="../../resources/content/BuiltInContent.xml">
      <replace path="ALL_FX/SGC/SGCHAIN/Structure/SG0"><SG0 .../></replace>
      <set path="ALL_FX/PGUI" WH_N1="VELVET FREEZE"/>
      <remove path="ALL_FX/SGC/SGCHAIN/Structure/SG28"/>
      <append path="ALL_FX/SGC/SGCHAIN/Structure"><SG175 .../></append>
    </XKZ-overlay>

base is relative to the overlay's own folder and may itself be an overlay. path is the slash
path of tags below the root XKZ (sibling tags are unique in a definition). replace puts its one
child element in place of the addressed one, set merges its attributes into it (a changed key
keeps its place, a new one goes last), remove deletes it and append puts its child elements
after the addressed one's last child (a tag already there is refused: sibling tags stay unique). A path that matches nothing is an
error, so that an overlay left behind by a change to its base fails instead of giving the base.
"""

import base64
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

PIECE = 512
SCALE = 100000

# Long key -> (short key, kind). Kinds: int, bool, text, real (plain), scaled (times 100000).
GENERATOR = {
    "ID_RK": ("A", "int"), "ID_LV": ("B", "int"), "ID_FX": ("C", "int"), "ID_SG": ("D", "int"),
    "SG_NAME": ("E", "text"), "SG_FINAL_LABEL": ("F", "text"),
    "SG_VPG_VST": ("GI", "int"), "SG_VPG_PRESET": ("GJ", "int"),
    "SG_VPG_GROUP": ("GJM", "int"), "SG_VPG_LOCK": ("GJN", "int"),
    "CONNECTED_TO_PARENT_SG": ("GA", "int"), "CONNECTED_TO_PARENT_LV": ("GB", "int"),
    "CONNECTED_TO_CHILD_GUI_FOLLOW_SG": ("GC", "int"),
    "CONNECTED_TO_CHILD_GUI_FOLLOW_LV": ("GD", "int"),
    "CONNECTED_TO_CHILD_FX_LABEL_LV": ("GE", "int"),
    "CONNECTED_TO_CHILD_FX_LABEL_FX": ("GF", "int"),
    "CONNECTED_TO_CHILD_FX_LABEL_SG": ("GG", "int"),
    "SG_COLOR_DEFAULT": ("GH", "int"),
    "SG_IS_MASTER": ("K", "bool"), "SG_IS_CONNECTED_TO_MASTER": ("L", "bool"),
    "SG_GENERATES_VEXO_TRIGS": ("LS", "bool"),
    "SG_GUI_X": ("MA", "scaled"), "SG_GUI_Y": ("MB", "scaled"),
    "SG_GUI_W": ("MC", "scaled"), "SG_GUI_H": ("MD", "scaled"),
    "SG_MASTER_GUI_X": ("NA", "scaled"), "SG_MASTER_GUI_Y": ("NB", "scaled"),
    "SG_MASTER_GUI_W": ("NC", "scaled"), "SG_MASTER_GUI_H": ("ND", "scaled"),
    "SG_MASTER_FINAL_LABEL_X": ("NE", "scaled"), "SG_MASTER_FINAL_LABEL_Y": ("NF", "scaled"),
    "SG_MASTER_FINAL_LABEL_HSIZE": ("NG", "scaled"),
    "SG_MASTER_FINAL_LABEL_FONT": ("NH", "scaled"),
    "SG_MASTER_FINAL_UNIT_X": ("NI", "scaled"), "SG_MASTER_FINAL_UNIT_Y": ("NJ", "scaled"),
    "SG_MASTER_FINAL_UNIT_HSIZE": ("NK", "scaled"),
    "SG_MASTER_FINAL_UNIT_FONT": ("NL", "scaled"),
    "SG_MODE": ("O", "int"),
    "SG_GUI_POS_CURRENT_IN": ("PA", "scaled"), "SG_GUI_POS_CURRENT_OUT": ("PB", "scaled"),
    "SG_GUI_POS_FOLLOW_OUT": ("PC", "scaled"), "SG_GUI_POS_DEFAULT": ("PD", "scaled"),
    "SG_SYNC": ("PE", "int"), "SG_SYNC_PARENT": ("PF", "int"),
    "SG_SYNC_BAR_IN_SECOND": ("PG", "real"), "SG_STICK_SECOND_LFO_TO_HOST": ("PH", "bool"),
    "SG_GRID_XY_LINK": ("PI", "int"), "SG_GRID_X": ("PJ", "int"), "SG_GRID_Y": ("PK", "int"),
    "SG_GRID_SNAP": ("PL", "int"), "SG_PENCIL_MODE": ("PM", "int"),
    "SG_GUI_SHOWS_AS": ("PN", "int"), "SG_GUI_SHOWS_IS": ("PO", "int"),
    "SG_GUI_SHOWS_AS_FORCED": ("PP", "int"), "SG_SHAPE_MORPH_MODE": ("PU", "int"),
    "SG_UNIT": ("PV", "int"), "METAFLOAT0": ("PW0", "scaled"), "METAINT0": ("PX0", "int"),
    "METABOOL0": ("PY0", "bool"),
}
GENERATOR_INDEXED = [  # long prefix, short prefix, kind, count
    ("SG_COLOR_", "H", "int", 13), ("FFX_PARAM", "I", "scaled", 64),
    ("FFX_GROUP", "J", "bool", 4), ("SGC_GUI_CURRENT_IN", "PQ", "scaled", 18),
    ("SGC_GUI_CURRENT_OUT", "PR", "scaled", 18), ("SGC_GUI_FOLLOW_OUT", "PS", "scaled", 18),
    ("SGC_P", "PT", "int", 18),
]
OPTIONS = {
    "QELM_Lock_WH_Proportion": ("A", "scaled"), "QELM_Lock_WH": ("B", "bool"),
    "QELM_wasopengl": ("C", "bool"), "QELM_openGL_currently_edited": ("D", "int"),
    "MASTER_show_QELM": ("F", "int"), "Global_SCREEN_DIV": ("G", "scaled"),
    "Global_SCREEN_DIV_FLW": ("Gf", "scaled"), "TEMP_DEV_NAME_FOR_PRESET": ("H", "text"),
}
OPTIONS_INDEXED = [("WH_P", "EP", "scaled", 512), ("WH_C", "EC", "int", 512),
                   ("WH_S", "ES", "bool", 512), ("WH_N", "EN", "text", 512)]
FX_ENTRY = {"ID_RK": ("A", "int"), "ID_LV": ("B", "int"), "ID_FX": ("C", "int"),
            "ID_SG": ("D", "int")}
CHAIN = {"FXCHAIN_size": ("A", "int")}
STRUCTURE = {"structure_size": ("As", "int")}
BUILT_INS = {"SG_BACK", "SG_FRONT", "SG_PLAQUE", "SG_PLAQUE2", "SG_SUPERFORM1",
             "SG_SUPERFORM2", "SG_SUPERFORM3", "SG_SUPERFORM4", "SG_SUPERFORM5"}


class ContentError(Exception):
    pass


def lookup(table, indexed, name, where):
    if name in table:
        return table[name]
    for long_prefix, short_prefix, kind, count in indexed:
        m = re.fullmatch(re.escape(long_prefix) + r"(\d+)", name)
        if m and int(m.group(1)) < count:
            return short_prefix + m.group(1), kind
    raise ContentError("unknown key %s in %s" % (name, where))


def convert_value(value, kind, where):
    try:
        if kind == "int":
            return str(int(value))
        if kind == "bool":
            if value.lower() in ("1", "true"):
                return "1"
            if value.lower() in ("0", "false"):
                return "0"
            raise ValueError(value)
        if kind == "scaled":
            return str(int(round(float(value) * SCALE)))
        if kind == "real":
            return repr(float(value))
        return value
    except ValueError:
        raise ContentError("bad %s value %r in %s" % (kind, value, where))


def convert_attributes(element, table, indexed, where):
    out = {}
    for name, value in element.attrib.items():
        short, kind = lookup(table, indexed, name, where)
        out[short] = convert_value(value, kind, where + "@" + name)
    element.attrib.clear()
    element.attrib.update(out)


def convert_generator(element, where):
    convert_attributes(element, GENERATOR, GENERATOR_INDEXED, where)
    for child in element:
        if child.tag != "all_shapes":
            raise ContentError("unexpected element %s in %s" % (child.tag, where))


def convert(root):
    if root.tag != "XKZ" or len(root) != 1:
        raise ContentError("the root must be XKZ with one definition body")
    body = root[0]
    for part in body:
        where = body.tag + "/" + part.tag
        if part.tag == "PGUI":
            convert_attributes(part, OPTIONS, OPTIONS_INDEXED, where)
            part.attrib["SHO"] = "1"
        elif part.tag == "FXC":
            for chain in part:
                convert_attributes(chain, CHAIN, [], where + "/" + chain.tag)
                for entry in chain:
                    w = where + "/" + entry.tag
                    convert_attributes(entry, FX_ENTRY, [], w)
                    for g in entry:
                        convert_generator(g, w + "/" + g.tag)
        elif part.tag == "SGC":
            for chain in part:
                for structure in chain:
                    w = where + "/" + chain.tag + "/" + structure.tag
                    convert_attributes(structure, STRUCTURE, [], w)
                    for g in structure:
                        convert_generator(g, w + "/" + g.tag)
        elif part.tag in BUILT_INS:
            convert_generator(part, where)
        else:
            raise ContentError("unexpected element " + where)


OVERLAY = "XKZ-overlay"


def find(root, path, where):
    """The parent and the element at path (slash-separated tags below root)."""
    parent, element = None, root
    for tag in path.split("/"):
        matches = [c for c in element if c.tag == tag] if tag else []
        if len(matches) != 1:
            raise ContentError("%s: path %s %s in the base" % (
                where, path, "matches nothing" if not matches else "is ambiguous"))
        parent, element = element, matches[0]
    return parent, element


def apply_overlay(base, overlay):
    for i, op in enumerate(overlay):
        where = "%s #%d" % (op.tag, i + 1)
        path = op.attrib.get("path")
        if not path:
            raise ContentError(where + " has no path")
        if op.tag not in ("replace", "set", "remove", "append"):
            raise ContentError(where + ": unknown operation (replace, set, remove or append)")
        parent, element = find(base, path, where)
        if op.tag == "replace":
            if len(op) != 1:
                raise ContentError(where + " must hold exactly one element")
            parent[list(parent).index(element)] = op[0]
        elif op.tag == "append":
            if len(op) == 0:
                raise ContentError(where + " holds no element")
            present = {child.tag for child in element}
            for child in op:
                if child.tag in present:
                    raise ContentError(where + ": " + path + " already holds " + child.tag)
                present.add(child.tag)
                element.append(child)
        elif op.tag == "set":
            if len(op) != 0:
                raise ContentError(where + " holds elements")
            element.attrib.update((k, v) for k, v in op.attrib.items() if k != "path")
        else:
            parent.remove(element)


def load(path, seen=()):
    """The definition in path; an overlay comes back applied to its base."""
    root = ET.parse(path).getroot()
    if root.tag != OVERLAY:
        return root
    base = root.attrib.get("base")
    if not base:
        raise ContentError("the overlay names no base")
    base_path = os.path.abspath(os.path.join(os.path.dirname(path), base))
    if base_path in seen:
        raise ContentError("the overlay bases form a loop at " + base_path)
    try:
        base_root = load(base_path, seen + (os.path.abspath(path),))
    except (ContentError, ET.ParseError, OSError) as e:
        raise ContentError("base %s: %s" % (base_path, e))
    apply_overlay(base_root, root)
    return base_root


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def to_text(element):
    attrs = "".join(' %s="%s"' % (k, escape(v)) for k, v in element.attrib.items())
    if len(element) == 0:
        return "<%s%s/>" % (element.tag, attrs)
    inner = "".join(to_text(c) for c in element)
    return "<%s%s>%s</%s>" % (element.tag, attrs, inner, element.tag)


def xml_blob(text):
    data = text.encode("utf-8")
    return b"VC2!" + struct.pack("<I", len(data)) + data + b"\0"


def write_source(path, encoded):
    pieces = [encoded[i:i + PIECE] for i in range(0, len(encoded), PIECE)]
    lines = ["// Generated by tools/contentgen/contentgen.py from resources/content; do not edit.",
             '#include "plugin/content/BuiltInContent.h"', "",
             "namespace builtin_content", "{", "const char* const pieces[] = {"]
    lines += ['    "%s",' % p for p in pieces]
    lines += ["};", "const int pieceCount = %d;" % len(pieces), "} // namespace builtin_content", ""]
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines))


def write_update(path, encoded):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(encoded)


def main(argv):
    update = len(argv) == 4 and argv[1] == "--update"
    args = argv[2:] if update else argv[1:]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        root = load(args[0])
        convert(root)
    except (ContentError, ET.ParseError, OSError) as e:
        sys.stderr.write("%s: %s\n" % (args[0], e))
        return 1
    encoded = base64.b64encode(xml_blob(to_text(root))).decode("ascii")
    (write_update if update else write_source)(args[1], encoded)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
