#!/usr/bin/env python3
"""Makes the Windows icon file from the program's icon picture at build time.

Usage: make_icon.py ICON.xpm OUT.ico [SIZE...]   (sizes 16 32 48 by default)

Each size is the 32x32 picture scaled by nearest neighbour, as the Linux icons are, so that its
16 colours stay sharp; each goes in as a 32-bit picture with its AND mask (transparent where the
picture has no colour), which every Windows since XP reads.
"""

import re
import struct
import sys


def read_xpm(path):
    with open(path, encoding="ascii") as text:
        rows = re.findall(r'"([^"]*)"', text.read())
    width, height, colours, per_pixel = (int(n) for n in rows[0].split()[:4])
    palette = {}
    for line in rows[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    pixels = []
    for line in rows[1 + colours:1 + colours + height]:
        pixels.append([palette[line[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)])
    return width, height, pixels


def image(width, height, pixels, size):
    """One icon image: BITMAPINFOHEADER (double height), BGRA rows and AND mask, bottom-up."""
    picked = [[pixels[y * height // size][x * width // size] for x in range(size)]
              for y in range(size)]
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_row = (size + 31) // 32 * 4
    for row in reversed(picked):
        bits = bytearray(mask_row)
        for x, rgb in enumerate(row):
            if rgb is None:
                colour += b"\0\0\0\0"
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                colour += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, 0xFF))
        mask += bits
    return header + bytes(colour) + bytes(mask)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__.split("\n\n")[1])
    sizes = [int(s) for s in argv[3:]] or [16, 32, 48]
    width, height, pixels = read_xpm(argv[1])
    images = [image(width, height, pixels, size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(argv[2], "wb") as ico:
        ico.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv)
