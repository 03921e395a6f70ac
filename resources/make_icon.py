#!/usr/bin/env python3
"""Draws DropConvert.ico: one 32x32 image in 24-bit colour.

A rounded blue tile with a white note on the left and an orange arrow on the
right. Run it again after changing the drawing; it writes the same bytes
every time.
"""
import struct
import sys

SIZE = 32
BLUE, DARK, WHITE, ORANGE = (40, 90, 200), (20, 45, 110), (250, 250, 250), (255, 150, 30)


def pixel(x, y):
    # Rounded tile with a darker rim.
    cx, cy = min(max(x, 4), 27), min(max(y, 4), 27)
    corner = (x - cx) ** 2 + (y - cy) ** 2
    if corner > 16:
        return None
    if corner > 9 or x in (0, 31) or y in (0, 31):
        return DARK
    # Note: a head, a stem and a flag.
    if (x - 9) ** 2 + 1.6 * (y - 22) ** 2 <= 9:
        return WHITE
    if 11 <= x <= 12 and 8 <= y <= 22:
        return WHITE
    if 13 <= x <= 15 and 8 <= y <= 10 + (x - 13):
        return WHITE
    # Arrow pointing right.
    if 18 <= x <= 23 and 14 <= y <= 17:
        return ORANGE
    if 23 <= x <= 28 and abs(y - 15.5) <= 28 - x:
        return ORANGE
    return BLUE


def ico():
    rows, mask = [], []
    for y in reversed(range(SIZE)):  # bottom-up, as in a BMP
        row, bits = bytearray(), 0
        for x in range(SIZE):
            colour = pixel(x, y)
            if colour is None:
                bits |= 1 << (31 - x)
                colour = (0, 0, 0)
            r, g, b = colour
            row += bytes((b, g, r))
        rows.append(bytes(row))
        mask.append(struct.pack(">I", bits))
    image = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 24, 0, 0, 0, 0, 0, 0)
    image += b"".join(rows) + b"".join(mask)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return header + entry + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "DropConvert.ico"
    with open(out, "wb") as f:
        f.write(ico())
