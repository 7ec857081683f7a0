#!/usr/bin/python3
"""Writes what KWin shows on its screen to a PNG file, through KWin's own
screenshot interface on the session bus (KWin lets any caller in when started
with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1).

Exits with status 3 when KWin cancels the capture, as KWin 6.7 does every
capture of its virtual output when it composites in software.

Usage: kwin_screenshot.py WIDTH HEIGHT OUT.png
"""

import os
import struct
import sys
import zlib

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# QImage's formats that KWin sends: 32-bit pixels, blue in the lowest byte.
QIMAGE_32BIT = {4, 5, 6}  # RGB32, ARGB32, ARGB32_Premultiplied


def capture(width, height):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (0, 0, width, height, {}, 0)), GLib.VariantType("(a{sv})"),
        Gio.DBusCallFlags.NONE, 10000, fds)
    # KWin keeps its end only until the image is written.
    fds = None
    info = reply.unpack()[0]
    with os.fdopen(read_end, "rb") as pipe:
        data = pipe.read()
    if info.get("type", "raw") != "raw" or info["format"] not in QIMAGE_32BIT:
        raise ValueError(f"KWin sent an image of a kind not read here: {info}")
    return info["width"], info["height"], info["stride"], data


def write_png(path, width, height, stride, data):
    rows = bytearray()
    for y in range(height):
        line = data[y * stride:y * stride + 4 * width]
        rows.append(0)
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows += rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        width, height, stride, data = capture(int(sys.argv[1]), int(sys.argv[2]))
    except GLib.Error as error:
        if "org.kde.KWin.ScreenShot2.Error.Cancelled" not in error.message:
            raise
        print(f"KWin cancelled the capture: {error.message}", file=sys.stderr)
        return 3
    write_png(sys.argv[3], width, height, stride, data)
    print(f"KWin's screen: {width}x{height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
