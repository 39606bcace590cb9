#!/usr/bin/env python3
"""Writes the two palettes of the DoM heat map, img/heatmap_color.png and img/heatmap_gray.png:
120 x 10 pixel RGB ramps whose rows are identical, linear between the listed columns.

Run from the repository root: python3 scripts/make_heatmap_png.py [output folder]
The output is the same byte for byte on every run.
"""
import os
import struct
import sys
import zlib

WIDTH = 120
HEIGHT = 10

# (column, colour ramp, gray ramp)
STOPS = [
    (0, 0x192227, 0x222E34),
    (10, 0x153645, 0x32444D),
    (20, 0x104964, 0x3D5560),
    (30, 0x0B5D83, 0x476571),
    (40, 0x0671A2, 0x52727F),
    (52, 0x0088C6, 0x638491),
    (60, 0x4BAAD6, 0x73919E),
    (70, 0xBBD8E6, 0x89A3AE),
    (74, 0xE6EAEC, 0x92AAB4),
    (80, 0xF2F2A1, 0xA3B6BF),
    (91, 0xFEFE06, 0xC2CED4),
    (100, 0xFFBE00, 0xDAE0E4),
    (110, 0xFF4700, 0xF0F3F4),
    (114, 0xFF0400, 0xF8FAFA),
    (119, 0xA00000, 0xFEFFFF),
]


def channels(rgb):
    return ((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)


def ramp(which):
    out = []
    for (c0, *a), (c1, *b) in zip(STOPS, STOPS[1:]):
        lo = channels(a[which])
        hi = channels(b[which])
        for col in range(c0, c1):
            f = (col - c0) / (c1 - c0)
            out.append(tuple(int(round(l + (h - l) * f)) for l, h in zip(lo, hi)))
    out.append(channels(STOPS[-1][1 + which]))
    assert len(out) == WIDTH
    return out


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, pixels):
    row = b"\x00" + b"".join(bytes(p) for p in pixels)
    raw = row * HEIGHT
    # 8-bit RGB, no interlace.
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "img"
    write_png(os.path.join(folder, "heatmap_color.png"), ramp(0))
    write_png(os.path.join(folder, "heatmap_gray.png"), ramp(1))


if __name__ == "__main__":
    main()
