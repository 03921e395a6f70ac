#!/usr/bin/env python3
"""Draws DropConvert's pictures from one drawing; the build runs it.

    make_icon.py ICON.ico [WELCOME.bmp]

ICON.ico holds the icon at 16, 24, 32, 48 and 256 pixels: a rounded blue
tile with a darker rim, a white note on the left and an orange arrow on the
right. The 32x32 image is in 24-bit colour with a transparency mask, as
every Windows shows it; 16, 24 and 48 are 32-bit with alpha, and 256 is a
PNG, as Windows Vista and later read it. WELCOME.bmp is the installer's
Welcome and Finish pages' picture, 164x314 pixels in 24-bit colour: the icon
on the tile's blue.

The drawing is made of rectangles, an ellipse and two polygons in the
coordinates of a 32x32 tile. At each size the straight edges are moved to
the nearest pixel edge, and no part is narrower than a pixel, so that the
small images are sharp, not blurred: at 16 pixels the stem is one pixel
wide, the arrow's shaft two high. Only the curves and slants are smoothed
(each pixel's coverage). The same bytes come out every time.
"""
import math
import struct
import sys
import zlib

BLUE, DARK, WHITE, ORANGE = (40, 90, 200), (20, 45, 110), (250, 250, 250), (255, 150, 30)
SIZES = (16, 24, 32, 48, 256)
TRUE_COLOUR_SIZE = 32  # the one image in 24-bit colour with a mask
WELCOME_WIDTH, WELCOME_HEIGHT = 164, 314

# The drawing, on a tile 32 units wide (x to the right, y down). At 16
# pixels a unit is half a pixel: the stem is x 5 to 6, the shaft y 7 to 9.
TILE_RADIUS = 5.0
RIM = 1.0
STEM = (10, 6, 12, 22)  # left, top, right, bottom
HEAD = (8, 23, 4, 3)  # centre x, centre y, half width, half height
FLAG = ((12, 6), (14, 6), (17, 9), (17, 12), (12, 8))
SHAFT = (16, 14, 22, 18)
ARROW_HEAD = (22, 16, 6)  # its base's x, its middle's y, its half height


def snapped(value, scale):
    """The nearest pixel edge, halves upwards."""
    return float(math.floor(value * scale + 0.5))


def box(rect, scale):
    """A rectangle with its edges on whole pixels, at least one pixel each way."""
    left, top, right, bottom = (snapped(v, scale) for v in rect)
    right = max(right, left + 1)
    bottom = max(bottom, top + 1)
    return lambda x, y: left <= x < right and top <= y < bottom


def rounded_square(size, inset, radius):
    low, high = inset, size - inset
    r = max(radius - inset, 0.5)

    def inside(x, y):
        if not (low <= x < high and low <= y < high):
            return False
        cx, cy = min(max(x, low + r), high - r), min(max(y, low + r), high - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def ellipse(centre_x, centre_y, half_width, half_height, scale):
    """An ellipse in the box of whole pixels nearest its own."""
    left, right = snapped(centre_x - half_width, scale), snapped(centre_x + half_width, scale)
    top, bottom = snapped(centre_y - half_height, scale), snapped(centre_y + half_height, scale)
    cx, cy = (left + right) / 2, (top + bottom) / 2
    rx, ry = max((right - left) / 2, 1.0), max((bottom - top) / 2, 1.0)
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def polygon(points, scale):
    """A convex polygon with its corners on whole pixels."""
    corners = [(snapped(px, scale), snapped(py, scale)) for px, py in points]
    edges = list(zip(corners, corners[1:] + corners[:1]))

    def inside(x, y):
        # Clockwise on the screen: every edge has the point on its right.
        return all((bx - ax) * (y - ay) - (by - ay) * (x - ax) >= 0 for (ax, ay), (bx, by) in edges)

    return inside


def arrow_head(base, middle, half, scale):
    """A triangle pointing right whose slants are at 45 degrees at every
    size: its tip is as far from its base as its half height."""
    x, y, h = snapped(base, scale), snapped(middle, scale), max(snapped(half, scale), 1.0)
    corners = ((x, y - h), (x + h, y), (x, y + h))
    return polygon([(cx / scale, cy / scale) for cx, cy in corners], scale)


def layers(size):
    """The drawing at `size` pixels: (test, colour) from the bottom up."""
    scale = size / 32.0
    rim = max(1.0, snapped(RIM, scale))
    radius = TILE_RADIUS * scale
    return [
        (rounded_square(size, 0.0, radius), DARK),
        (rounded_square(size, rim, radius), BLUE),
        (ellipse(*HEAD, scale), WHITE),
        (box(STEM, scale), WHITE),
        (polygon(FLAG, scale), WHITE),
        (box(SHAFT, scale), ORANGE),
        (arrow_head(*ARROW_HEAD, scale), ORANGE),
    ]


def coverage_colour(drawing, x, y, samples):
    """The pixel at (x, y): its colour and how much of it the drawing covers,
    from `samples` by `samples` points in it."""
    red = green = blue = covered = 0.0
    for j in range(samples):
        for i in range(samples):
            sx, sy = x + (i + 0.5) / samples, y + (j + 0.5) / samples
            colour = None
            for inside, paint in drawing:
                if inside(sx, sy):
                    colour = paint
            if colour is not None:
                red, green, blue = red + colour[0], green + colour[1], blue + colour[2]
                covered += 1
    if covered == 0:
        return (0, 0, 0), 0
    return tuple(round(c / covered) for c in (red, green, blue)), round(255 * covered / samples**2)


def topmost(drawing, x, y):
    found = None
    for index, (inside, _) in enumerate(drawing):
        if inside(x, y):
            found = index
    return found


def image(size):
    """Rows of (r, g, b, a) from the top, each pixel smoothed only where an
    edge crosses it."""
    drawing = layers(size)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            # Its corners and its centre, just inside it: the same layer at
            # all five, and the pixel is that layer's alone.
            probes = {topmost(drawing, x + dx, y + dy)
                      for dx, dy in ((0.5, 0.5), (0.02, 0.02), (0.98, 0.02), (0.02, 0.98),
                                     (0.98, 0.98))}
            if len(probes) == 1:
                (layer,) = probes
                row.append((0, 0, 0, 0) if layer is None else drawing[layer][1] + (255,))
            else:
                colour, alpha = coverage_colour(drawing, x, y, 8)
                row.append(colour + (alpha,))
        rows.append(row)
    return rows


def mask_rows(pixels):
    """The AND mask, bottom-up: a bit set where the picture is transparent."""
    rows = []
    for row in reversed(pixels):
        bits = bytearray((len(row) + 31) // 32 * 4)
        for x, (_, _, _, alpha) in enumerate(row):
            if alpha < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    return b"".join(rows)


def dib(pixels, bits):
    """An icon's image as Windows stores it: a bitmap twice as high (its
    colours, then its mask), bottom-up."""
    size = len(pixels)
    colours = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            if bits == 32:
                colours += bytes((b, g, r, a))
            else:
                # No alpha: an edge pixel is the drawing's or not at all.
                colours += bytes((b, g, r) if a >= 128 else (0, 0, 0))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    return header + bytes(colours) + mask_rows(pixels)


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico():
    images = []
    for size in SIZES:
        pixels = image(size)
        if size == 256:
            images.append((size, 32, png(pixels)))
        else:
            bits = 24 if size == TRUE_COLOUR_SIZE else 32
            images.append((size, bits, dib(pixels, bits)))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, bits, blob in images:
        side = 0 if size == 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, bits, len(blob), offset + len(data))
        data += blob
    return header + entries + data


def welcome():
    """The installer's side picture: the icon over a blue that darkens
    downwards, a little above the middle."""
    icon_size = 112
    icon = image(icon_size)
    left, top = (WELCOME_WIDTH - icon_size) // 2, 64
    rows = []
    for y in range(WELCOME_HEIGHT):
        shade = y / (WELCOME_HEIGHT - 1)
        back = tuple(round(light + (dark - light) * shade)
                     for light, dark in zip((70, 125, 225), DARK))
        row = []
        for x in range(WELCOME_WIDTH):
            colour = back
            if left <= x < left + icon_size and top <= y < top + icon_size:
                r, g, b, a = icon[y - top][x - left]
                colour = tuple(round((c * a + k * (255 - a)) / 255) for c, k in zip((r, g, b), back))
            row.append(colour)
        rows.append(row)
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up, each row a multiple of 4 bytes
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(-len(line) % 4)
        pixels += line
    info = struct.pack("<IiiHHIIiiII", 40, WELCOME_WIDTH, WELCOME_HEIGHT, 1, 24, 0, len(pixels),
                       2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make_icon.py ICON.ico [WELCOME.bmp]")
    write(sys.argv[1], ico())
    if len(sys.argv) == 3:
        write(sys.argv[2], welcome())
