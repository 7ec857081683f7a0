#!/usr/bin/env python3
"""Checks that the icons drawn for their size stay on the pixel grid: each
rendered PNG is exactly SIZE pixels square, and every pixel is either fully
transparent or fully opaque in one of the big drawing's colours. Any blend (an
edge off the grid, a drawing scaled to a size it was not drawn for, a copy of
the big drawing) shows up as a colour the drawing does not have.

Usage: icon_grid_test.py BIG_SVG ICON_DIR APP_ID SIZE...
The PNG for SIZE is ICON_DIR/SIZExSIZE/APP_ID.png.
"""

import re
import struct
import sys
import zlib

CHANNELS = {2: 3, 6: 4}  # PNG colour type: RGB, RGBA
SHOWN = 5  # stray pixels listed per icon


def read_png(path):
    """Returns (width, height, rows of (r, g, b, a))."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"unexpected PNG format: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = CHANNELS[colour]
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = prev[x]
            up_left = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + pred) & 0xFF
        rows.append([tuple(line[x:x + channels]) + (255,) * (4 - channels)
                     for x in range(0, stride, channels)])
        prev = line
    return width, height, rows


def main():
    big_svg, icon_dir, app_id, *sizes = sys.argv[1:]
    with open(big_svg, encoding="utf-8") as f:
        palette = {tuple(bytes.fromhex(c)) for c in re.findall(r"#([0-9a-fA-F]{6})\b", f.read())}
    if not palette or not sizes:
        sys.exit(f"usage: {sys.argv[0]} BIG_SVG ICON_DIR APP_ID SIZE... (and colours in BIG_SVG)")

    failed = False
    for size in map(int, sizes):
        path = f"{icon_dir}/{size}x{size}/{app_id}.png"
        try:
            width, height, rows = read_png(path)
        except (OSError, ValueError) as e:
            print(f"FAIL {path}: {e}")
            failed = True
            continue
        if (width, height) != (size, size):
            print(f"FAIL {path}: {width}x{height}, drawn for {size}x{size}")
            failed = True
            continue
        stray = [(x, y, px) for y, row in enumerate(rows) for x, px in enumerate(row)
                 if px[3] != 0 and (px[3] != 255 or px[:3] not in palette)]
        if stray:
            listed = ", ".join(f"({x},{y}) #{bytes(px[:3]).hex()} alpha {px[3]}" for x, y, px in stray[:SHOWN])
            print(f"FAIL {path}: {len(stray)} pixels off the grid or the palette: {listed}")
            failed = True
        else:
            print(f"ok {path}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
