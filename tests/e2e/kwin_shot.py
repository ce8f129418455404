#!/usr/bin/env python3
"""kwin_shot.py SCREEN|- FILE.ppm [cursor]: one output of KWin's (or its whole workspace, for -)
as a binary PPM, through its ScreenShot2 service on the session bus, at the output's own pixels."""
import os, struct, sys, threading
import dbus

# QImage's formats that KWin hands out, as the place of red, green and blue in each pixel's
# bytes and the pixel's size. The 32-bit ones are words in native (little-endian) order, so blue
# comes first; alpha is ignored, which for an opaque screen is also right for premultiplied.
LAYOUTS = {4: (2, 1, 0, 4), 5: (2, 1, 0, 4), 6: (2, 1, 0, 4), 13: (0, 1, 2, 3),
           16: (0, 1, 2, 4), 17: (0, 1, 2, 4), 18: (0, 1, 2, 4)}

def write_ppm(path, data, width, height, stride, fmt):
    if fmt not in LAYOUTS:
        sys.exit(f"kwin_shot: image format {fmt} is not one of {sorted(LAYOUTS)}")
    r, g, b, size = LAYOUTS[fmt]
    if stride < width * size or len(data) < stride * (height - 1) + width * size:
        sys.exit(f"kwin_shot: {len(data)} bytes for {width}x{height}, stride {stride}")
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = data[y * stride:y * stride + width * size]
        line = y * width * 3
        rgb[line:line + width * 3:3] = row[r::size]
        rgb[line + 1:line + width * 3:3] = row[g::size]
        rgb[line + 2:line + width * 3:3] = row[b::size]
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(rgb)

def main():
    screen, out = sys.argv[1], sys.argv[2]
    cursor = len(sys.argv) > 3 and sys.argv[3] == "cursor"
    bus = dbus.SessionBus()
    shots = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                           "org.kde.KWin.ScreenShot2")
    options = dbus.Dictionary({"include-cursor": dbus.Boolean(cursor),
                               "native-resolution": dbus.Boolean(True)}, signature="sv")
    rfd, wfd = os.pipe()
    data = bytearray()
    def drain():
        with os.fdopen(rfd, "rb") as pipe:
            while True:
                chunk = pipe.read(1 << 20)
                if not chunk:
                    return
                data.extend(chunk)
    reader = threading.Thread(target=drain)
    reader.start()
    try:
        if screen == "-":
            meta = shots.CaptureWorkspace(options, dbus.types.UnixFd(wfd))
        else:
            meta = shots.CaptureScreen(screen, options, dbus.types.UnixFd(wfd))
    finally:
        os.close(wfd)
    reader.join()
    write_ppm(out, data, int(meta["width"]), int(meta["height"]), int(meta["stride"]),
              int(meta["format"]))

main()
