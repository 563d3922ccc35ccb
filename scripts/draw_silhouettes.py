#!/usr/bin/env python3
"""Draws the four 32 x 32 one-bit gender silhouettes of the main window into forms/core/:
white outlines on black of a standing woman in a dress and of a standing man, crossed by a
horizontal line at the level of the lower body or by a vertical line through the figure.
Run from the repository root; the PNGs are committed."""
import struct
import zlib

N = 32


def line(px, x0, y0, x1, y1):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        if 0 <= x0 < N and 0 <= y0 < N:
            px[y0][x0] = 1
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def poly(px, pts):
    for (a, b) in zip(pts, pts[1:]):
        line(px, a[0], a[1], b[0], b[1])


def head(px, cx, cy, r):
    # Midpoint circle.
    x, y, d = r, 0, 1 - r
    while x >= y:
        for (u, v) in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
            px[cy + v][cx + u] = 1
        y += 1
        if d < 0:
            d += 2 * y + 1
        else:
            x -= 1
            d += 2 * (y - x) + 1


def woman(px):
    head(px, 16, 4, 3)
    line(px, 16, 8, 16, 9)                       # neck
    poly(px, [(13, 10), (19, 10)])               # shoulders
    poly(px, [(13, 10), (9, 17)])                # arms
    poly(px, [(19, 10), (23, 17)])
    poly(px, [(14, 10), (14, 13), (9, 23), (23, 23), (18, 13), (18, 10)])  # dress
    line(px, 14, 24, 14, 30)                     # legs
    line(px, 18, 24, 18, 30)
    line(px, 12, 30, 14, 30)                     # feet
    line(px, 18, 30, 20, 30)


def man(px):
    head(px, 16, 4, 3)
    line(px, 16, 8, 16, 9)
    poly(px, [(11, 10), (21, 10)])
    poly(px, [(11, 10), (11, 19)])               # arms
    poly(px, [(21, 10), (21, 19)])
    poly(px, [(13, 11), (13, 19), (19, 19), (19, 11)])   # torso
    poly(px, [(13, 19), (13, 30)])               # legs
    poly(px, [(19, 19), (19, 30)])
    line(px, 16, 21, 16, 30)
    line(px, 11, 30, 13, 30)
    line(px, 19, 30, 21, 30)


def cross(px, vertical):
    if vertical:
        line(px, 16, 0, 16, N - 1)
    else:
        line(px, 0, 20, N - 1, 20)


def write_png(path, px):
    raw = b""
    for row in px:
        raw += b"\x00"
        bits = 0
        out = bytearray()
        for x, v in enumerate(row):
            bits = (bits << 1) | v
            if x % 8 == 7:
                out.append(bits)
                bits = 0
        raw += bytes(out)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 1, 0, 0, 0, 0))  # 1-bit greyscale
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


for name, figure in (("female", woman), ("male", man)):
    for orient in ("horiz", "vert"):
        px = [[0] * N for _ in range(N)]
        figure(px)
        cross(px, orient == "vert")
        write_png(f"forms/core/silhouette_{name}_{orient}.png", px)
