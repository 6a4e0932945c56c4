#!/usr/bin/env python3
"""Builds the tree views' image resources from their pixel sources.

Each src/module/images/NNN_name.txt holds a header of `name = value` lines,
a blank line and a 16x16 character grid. NNN is the resource number. Header
entries:

    type = bitmap | bitmap16 | icon
                            bitmap16: a 16-colour bitmap (the toolbox
                            picture), of at most 16 opaque colours
    key = RRGGBB            bitmaps only: the colour that stands for
                            transparency in the image list
    c = transparent         a palette entry: one character ...
    c = RRGGBB              ... and its colour
    c = RRGGBBAA            icons only: a partly transparent colour

Lines starting with `#` are comments. The script writes NNN_name.bmp (24-bit,
transparent pixels painted in the key colour) or NNN_name.ico (32-bit BGRA
with an AND mask), and images.rc, which lists them for windres.

    python3 tools/make_images.py           write the generated files
    python3 tools/make_images.py --check   exit 1 if they are out of date
"""

import argparse
import pathlib
import re
import struct
import sys

SIZE = 16
IMAGES_DIR = pathlib.Path(__file__).resolve().parent.parent / "src" / "module" / "images"
# Where images.rc names the files from: windres runs with src/ on its include path.
RC_PREFIX = "module/images/"
SOURCE_NAME = re.compile(r"^(\d+)_[a-z0-9_]+\.txt$")
GENERATED_SUFFIXES = (".bmp", ".ico")


class SourceError(Exception):
    pass


def parse_colour(text, allow_alpha):
    """Returns (r, g, b, a) for RRGGBB, or RRGGBBAA when allow_alpha."""
    digits = 8 if allow_alpha and len(text) == 8 else 6
    if not re.fullmatch(r"[0-9A-Fa-f]{%d}" % digits, text):
        raise SourceError("bad colour %r" % text)
    values = bytes.fromhex(text)
    return tuple(values) + ((255,) if digits == 6 else ())


def load(path):
    """Returns (type, key colour or None, 16 rows of (r, g, b, a) or None)."""
    lines = [line.rstrip() for line in path.read_text(encoding="ascii").splitlines()]
    lines = [line for line in lines if not line.startswith("#")]
    if "" not in lines:
        raise SourceError("no blank line between header and grid")
    blank = lines.index("")
    header, grid = lines[:blank], [line for line in lines[blank + 1:] if line]

    fields = {}
    for line in header:
        name, sep, value = (part.strip() for part in line.partition("="))
        if not sep or not name or name in fields:
            raise SourceError("bad or repeated header line %r" % line)
        fields[name] = value

    kind = fields.pop("type", None)
    if kind not in ("bitmap", "bitmap16", "icon"):
        raise SourceError("type must be bitmap, bitmap16 or icon")
    key = fields.pop("key", None)
    if (kind == "bitmap") != (key is not None):
        raise SourceError("bitmaps need a key colour and icons have none")
    if key is not None:
        key = parse_colour(key, allow_alpha=False)

    palette = {}
    for char, value in fields.items():
        if len(char) != 1:
            raise SourceError("unknown header entry %r" % char)
        if value == "transparent":
            palette[char] = None
            continue
        colour = parse_colour(value, allow_alpha=(kind == "icon"))
        # A bitmap pixel in the key colour would vanish in the image list.
        if key is not None and colour[:3] == key[:3]:
            raise SourceError("palette entry %r is the key colour" % char)
        if colour[3] == 0:
            raise SourceError("write %r as transparent" % char)
        palette[char] = colour

    if kind == "bitmap16" and (len(palette) > 16 or None in palette.values()):
        raise SourceError("a 16-colour bitmap has at most 16 opaque colours")
    if len(grid) != SIZE or any(len(row) != SIZE for row in grid):
        raise SourceError("grid must be %d rows of %d characters" % (SIZE, SIZE))
    used = set("".join(grid))
    if used - palette.keys():
        raise SourceError("characters not in the palette: %s" % "".join(sorted(used - palette.keys())))
    if palette.keys() - used:
        raise SourceError("unused palette entries: %s" % "".join(sorted(palette.keys() - used)))
    return kind, key, [[palette[char] for char in row] for row in grid]


def bitmap_bytes(key, pixels):
    """A 24-bit bottom-up BMP; 16 pixels of 3 bytes need no row padding."""
    data = bytearray()
    for row in reversed(pixels):
        for pixel in row:
            r, g, b, _ = pixel or key
            data += bytes((b, g, r))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 0, 0, 0, 0)
    offset = 14 + len(info)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + data


def bitmap16_bytes(pixels):
    """A 4-bit bottom-up BMP with a palette of the colours used, in order of
    first use; 16 pixels of half a byte make 8-byte rows, padded to 32 bits."""
    palette = []
    for row in pixels:
        for pixel in row:
            if pixel not in palette:
                palette.append(pixel)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b, _ in palette)
    table += bytes(4 * (16 - len(palette)))
    data = bytearray()
    for row in reversed(pixels):
        indices = [palette.index(pixel) for pixel in row]
        data += bytes((indices[i] << 4) | indices[i + 1] for i in range(0, SIZE, 2))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(data), 0, 0, 16, 0)
    offset = 14 + len(info) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + table + data


def icon_bytes(pixels):
    """A single-image ICO: a DIB of double height, BGRA rows then the AND mask."""
    colour = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        bits = 0
        for pixel in row:
            r, g, b, a = pixel or (0, 0, 0, 0)
            colour += bytes((b, g, r, a))
            bits = (bits << 1) | (a == 0)
        # Mask rows are padded to 32 bits: 16 mask bits, then two zero bytes.
        mask += struct.pack(">HH", bits, 0)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0,
                       len(colour) + len(mask), 0, 0, 0, 0)
    image = info + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def build(images_dir):
    """Returns {file name: bytes} for every generated file, or raises SourceError."""
    outputs = {}
    rc_lines = []
    sources = {}
    for source in images_dir.glob("*.txt"):
        match = SOURCE_NAME.match(source.name)
        if not match:
            raise SourceError("%s: name must be NUMBER_name.txt" % source.name)
        number = int(match.group(1))
        if number in sources:
            raise SourceError("%s: resource %d already used" % (source.name, number))
        sources[number] = source
    for number, source in sorted(sources.items()):
        try:
            kind, key, pixels = load(source)
        except SourceError as error:
            raise SourceError("%s: %s" % (source.name, error)) from None
        if kind == "bitmap":
            name = source.stem + ".bmp"
            outputs[name] = bitmap_bytes(key, pixels)
        elif kind == "bitmap16":
            name = source.stem + ".bmp"
            outputs[name] = bitmap16_bytes(pixels)
        else:
            name = source.stem + ".ico"
            outputs[name] = icon_bytes(pixels)
        resource = "ICON" if kind == "icon" else "BITMAP"
        rc_lines.append('%d %s "%s%s"\n' % (number, resource, RC_PREFIX, name))
    rc = "// Generated by tools/make_images.py from the .txt pixel sources; do not edit.\n"
    outputs["images.rc"] = (rc + "".join(rc_lines)).encode("ascii")
    return outputs


def stale_files(images_dir, outputs):
    return sorted(p.name for p in images_dir.iterdir()
                  if p.suffix in GENERATED_SUFFIXES and p.name not in outputs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="report generated files that differ from their sources and exit 1")
    args = parser.parse_args()

    try:
        outputs = build(IMAGES_DIR)
    except SourceError as error:
        print("make_images: %s" % error, file=sys.stderr)
        return 2

    if args.check:
        problems = ["%s: out of date" % name for name, data in outputs.items()
                    if not (IMAGES_DIR / name).is_file() or (IMAGES_DIR / name).read_bytes() != data]
        problems += ["%s: has no source" % name for name in stale_files(IMAGES_DIR, outputs)]
        for problem in problems:
            print("make_images: %s" % problem, file=sys.stderr)
        if problems:
            print("make_images: run python3 tools/make_images.py", file=sys.stderr)
        return 1 if problems else 0

    for name in stale_files(IMAGES_DIR, outputs):
        (IMAGES_DIR / name).unlink()
    for name, data in outputs.items():
        (IMAGES_DIR / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
