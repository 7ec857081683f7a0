#!/usr/bin/python3
"""Reads the game's board from a screenshot, as a player's eye would: where
the window is, which cells hold a mark and which mark, and how readable the
marks are on their cells. Screenshots come as PNG (Weston's screenshooter)
or XWD (xwd on X11); only Python's standard library is used.

Usage: pixels.py won IMAGE BOARD [FACE]
  Checks a board locked after a win: BOARD is nine characters, row by row
  ("XXXOO    "); each cell must show that mark (a space: nothing), greyed
  marks must keep the designed contrast on their cell and still look
  plainly greyed beside the status line's enabled text; no mark and not the
  status line may be cut off at the edge of its label. With FACE ("R,G,B",
  the desktop's button-face colour), the window and the cells must wear it.
"""

import struct
import sys
import zlib

import form_layout

# Where the form puts what is looked at, in pixels of the client area, and
# the contrast greyed marks keep.
_LAYOUT = form_layout.load()
_CONTROLS = _LAYOUT.controls
SHAPE3 = _CONTROLS["Shape3"]  # the bar between rows 1 and 2
SHAPE4 = _CONTROLS["Shape4"]
CELLS = {(r, c): _CONTROLS[f"r{r}c{c}"] for r in range(1, 4) for c in range(1, 4)}
WHOSTURN = _CONTROLS["whosturn"]
MIN_GREYED_CONTRAST = _LAYOUT.contrast["greyed"]
MIN_GREYED_TO_TEXT = _LAYOUT.contrast["greyed_to_text"]
# Where the window shows its own ground: left of the status line.
WINDOW_GROUND = (8, 8)
# Ink this far from the ground counts as text (the sum of channel distances).
INK = 60


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


def _unfilter_png(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray(height * stride)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError(f"PNG filter type {kind}")
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


def read_png(data):
    pos = 8
    idat = b""
    width = height = color_type = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, color_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color_type not in (2, 6) or interlace:
                raise ValueError(f"unsupported PNG: depth {depth}, colour type {color_type}")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    bpp = 3 if color_type == 2 else 4
    pixels = _unfilter_png(zlib.decompress(idat), width, height, bpp)
    if bpp == 3:
        return Image(width, height, bytes(pixels))
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[0::4], pixels[1::4], pixels[2::4]
    return Image(width, height, bytes(rgb))


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel != 32:
        raise ValueError(f"unsupported XWD: format {pixmap_format}, {bits_per_pixel} bits per pixel")
    pos = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = struct.unpack(f"{order}{width}I", data[pos + y * bytes_per_line:pos + y * bytes_per_line + 4 * width])
        for x, p in enumerate(row):
            i = (y * width + x) * 3
            rgb[i], rgb[i + 1], rgb[i + 2] = (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF
    return Image(width, height, bytes(rgb))


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    return read_png(data) if data.startswith(b"\x89PNG") else read_xwd(data)


def luminance(c):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = c
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


def is_bar_top(image, x, y, width):
    """A run of exactly WIDTH black pixels starting at x, y."""
    if x + width > image.width or (x > 0 and image.pixel(x - 1, y) == (0, 0, 0)):
        return False
    if x + width < image.width and image.pixel(x + width, y) == (0, 0, 0):
        return False
    return all(image.pixel(x + i, y) == (0, 0, 0) for i in range(width))


def find_client_origin(image):
    """The top left corner of the window's client area, found by the two
    horizontal bars of the board."""
    _, bar_y, bar_w, _ = SHAPE3
    for y in range(image.height):
        run = 0
        for x in range(image.width):
            run = run + 1 if image.pixel(x, y) == (0, 0, 0) else 0
            if run == bar_w and is_bar_top(image, x - bar_w + 1, y, bar_w):
                left = x - bar_w + 1 - SHAPE3[0]
                top = y - bar_y
                if is_bar_top(image, left + SHAPE4[0], top + SHAPE4[1], bar_w):
                    return left, top
    raise ValueError("the board is not in the screenshot")


def area_ink(image, left, top, width, height, ground):
    """The pixel that stands out most from the ground: the core of the text."""
    ink = ground
    for y in range(top, top + height):
        for x in range(left, left + width):
            c = image.pixel(x, y)
            if distance(c, ground) > distance(ink, ground):
                ink = c
    return ink


def glyph_middle(inked, left, top, width, height):
    """The middle of the tallest unbroken run of inked rows in the area, and
    of the inked columns within it: the glyph's, clear of any ink of a
    neighbour reaching into the area's edge."""
    rows = [any(inked(x, y) for x in range(left, left + width)) for y in range(top, top + height)]
    best, start = (0, 0), None
    for i, row in enumerate(rows + [False]):
        if row and start is None:
            start = i
        elif not row and start is not None:
            best = max(best, (i - start, start))
            start = None
    run, first = best
    ys = range(top + first, top + first + run)
    xs = [x for x in range(left, left + width) if any(inked(x, y) for y in ys)]
    return (min(xs) + max(xs)) // 2, top + first + (run - 1) // 2


def read_cell(image, origin, place):
    """The mark a cell shows ("X", "O" or " "), its ink and its ground."""
    left, top, width, height = CELLS[place]
    x, y = origin[0] + left, origin[1] + top
    ground = image.pixel(x, y)
    ink = area_ink(image, x, y, width, height, ground)
    if distance(ink, ground) < INK:
        return " ", ink, ground
    # An X crosses itself in the middle of its strokes, an O has its hole
    # there: the middle of the glyph as drawn, in whatever face and size.
    def inked(px, py):
        return distance(image.pixel(px, py), ground) > distance(ink, ground) / 2
    cx, cy = glyph_middle(inked, x, y, width, height)
    middle = sum(inked(cx + dx, cy + dy) for dx in (-2, 0, 2) for dy in (-2, 0, 2))
    return ("X" if middle >= 5 else "O"), ink, ground


def clipped(image, left, top, width, height, ground):
    """Whether text reaches the edge of its label's box: drawn text that fits
    keeps clear of it, cut-off text runs into it."""
    edge = [(x, y) for x in range(left, left + width) for y in (top, top + height - 1)]
    edge += [(x, y) for y in range(top, top + height) for x in (left, left + width - 1)]
    return any(distance(image.pixel(x, y), ground) >= INK for x, y in edge)


def check_won(path, want, face=None):
    image = load(path)
    origin = find_client_origin(image)
    print(f"client area at {origin[0]},{origin[1]} in a {image.width}x{image.height} screenshot")
    wx, wy, ww, wh = WHOSTURN
    status_ground = image.pixel(origin[0] + wx, origin[1] + wy)
    text = area_ink(image, origin[0] + wx, origin[1] + wy, ww, wh, status_ground)
    failures = []
    seen = ""
    for place in sorted(CELLS):
        mark, ink, ground = read_cell(image, origin, place)
        seen += mark
        if mark != " ":
            on_cell, to_text = contrast(ink, ground), contrast(ink, text)
            print(f"cell {place[0]},{place[1]}: {mark} in #{bytes(ink).hex()} on #{bytes(ground).hex()}, "
                  f"contrast {on_cell:.2f}, {to_text:.2f} to the enabled text #{bytes(text).hex()}")
            if on_cell < MIN_GREYED_CONTRAST:
                failures.append(f"the greyed {mark} in cell {place} has contrast {on_cell:.2f}, "
                                f"under the designed {MIN_GREYED_CONTRAST} (FormLayout::GreyedContrast)")
            if to_text < MIN_GREYED_TO_TEXT:
                failures.append(f"the {mark} in cell {place} does not look greyed ({to_text:.2f} to text, "
                                f"under the designed {MIN_GREYED_TO_TEXT}, FormLayout::GreyedToTextContrast)")
    print(f"board as drawn: {seen!r}")
    if seen != want:
        failures.append(f"the board shows {seen!r}, expected {want!r}")
    boxes = {"the status line": (WHOSTURN, status_ground)}
    for place, (x, y, w, h) in CELLS.items():
        boxes[f"cell {place}"] = ((x, y, w, h), image.pixel(origin[0] + x, origin[1] + y))
    for name, ((x, y, w, h), ground) in boxes.items():
        if clipped(image, origin[0] + x, origin[1] + y, w, h, ground):
            failures.append(f"the text of {name} reaches the edge of its label: cut off")
    if face is not None:
        window = image.pixel(origin[0] + WINDOW_GROUND[0], origin[1] + WINDOW_GROUND[1])
        grounds = {"the window": window} | {
            f"cell {p}": image.pixel(origin[0] + x, origin[1] + y) for p, (x, y, _, _) in CELLS.items()}
        print(f"window ground #{bytes(window).hex()}, button face #{bytes(face).hex()}")
        for name, ground in grounds.items():
            if distance(ground, face) > 3:
                failures.append(f"{name} is #{bytes(ground).hex()}, not the button face #{bytes(face).hex()}")
    for f in failures:
        print(f"FAIL: {f}", file=sys.stderr)
    return 1 if failures else 0


def main():
    if len(sys.argv) in (4, 5) and sys.argv[1] == "won" and len(sys.argv[3]) == 9:
        face = tuple(int(v) for v in sys.argv[4].split(",")) if len(sys.argv) == 5 else None
        return check_won(sys.argv[2], sys.argv[3], face)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
