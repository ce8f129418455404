#!/usr/bin/env python3
"""Makes a Windows bitmap (.bmp) from one of the program's XPM pictures at build time.

Usage: make_bitmap.py PICTURE.xpm OUT.bmp BITS   (BITS: 4 for 16 colours, 24 for true colour)

The button glyphs are kept as XPM for the toolkit's dialog; the Windows dialog reads the same
pictures as bitmap resources. A 4-bit bitmap carries the 16 standard colours, so every colour
of the picture must be one of them.
"""

import struct
import sys

from make_icon import read_xpm

# The 16 colours of the standard palette, in their usual order.
STANDARD_16 = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def rows_bottom_up(width, height, pixels, bits):
    """The picture's rows, last first, each padded to four bytes."""
    out = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        if bits == 24:
            for rgb in row:
                line += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF))
        else:
            indices = []
            for rgb in row:
                if rgb not in STANDARD_16:
                    sys.exit(f"colour #{rgb:06X} is none of the 16 standard colours")
                indices.append(STANDARD_16.index(rgb))
            if len(indices) % 2:
                indices.append(0)
            for high, low in zip(indices[0::2], indices[1::2]):
                line.append(high << 4 | low)
        line += bytes(-len(line) % 4)
        out += line
    return bytes(out)


def bitmap(width, height, pixels, bits):
    palette = b""
    if bits == 4:
        palette = b"".join(bytes((c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0))
                           for c in STANDARD_16)
    data = rows_bottom_up(width, height, pixels, bits)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 3780, 3780,
                       16 if bits == 4 else 0, 0)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + palette + data


def main(argv):
    if len(argv) != 4 or argv[3] not in ("4", "24"):
        sys.exit(__doc__.split("\n\n")[1])
    width, height, pixels = read_xpm(argv[1])
    if any(rgb is None for row in pixels for rgb in row):
        sys.exit("a bitmap has no transparent pixels: give the background a colour")
    with open(argv[2], "wb") as out:
        out.write(bitmap(width, height, pixels, int(argv[3])))


if __name__ == "__main__":
    main(sys.argv)
