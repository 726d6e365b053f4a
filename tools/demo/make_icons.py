#!/usr/bin/env python3
"""Draws the small hand-made period icons the fixtures serve in place of the
Weather Service's own (tests/fixtures/forecast.weather.gov/images/wtf/medium/).
Pure Python: PNG written with zlib."""
import math
import os
import struct
import sys
import zlib

SIZE = 86


def png(pixels):
    raw = b"".join(b"\x00" + bytes(sum((list(p) for p in row), [])) for row in pixels)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(night, sun, cloud, rain, bolt):
    sky = (24, 40, 80) if night else (120, 180, 230)
    px = [[sky for _ in range(SIZE)] for _ in range(SIZE)]
    def disc(cx, cy, r, col):
        for y in range(max(0, int(cy - r)), min(SIZE, int(cy + r) + 1)):
            for x in range(max(0, int(cx - r)), min(SIZE, int(cx + r) + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = col
    if sun:
        if night:
            disc(30, 28, 14, (235, 235, 210))
            disc(36, 24, 12, sky)  # a crescent
        else:
            disc(30, 28, 14, (250, 205, 40))
    if cloud:
        for cx, cy, r in ((40, 46, 14), (56, 42, 16), (70, 48, 11), (52, 52, 14)):
            disc(cx, cy, r, (235, 238, 242) if not bolt else (150, 155, 165))
    if rain:
        for x0 in (36, 50, 64):
            for t in range(10):
                x, y = x0 - t // 3, 66 + t
                if 0 <= y < SIZE:
                    px[y][x] = (40, 90, 200)
                    px[y][x + 1] = (40, 90, 200)
    if bolt:
        for t in range(16):
            x, y = 56 - t // 2 + (4 if t > 8 else 0), 62 + t
            if y < SIZE:
                for dx in range(3):
                    px[y][x + dx] = (255, 220, 0)
    return png(px)


ICONS = {
    "m_hi_shwrs": (False, True, True, True, False),
    "m_nskc": (True, True, False, False, False),
    "m_few": (False, True, True, False, False),
    "m_nshra": (True, True, True, True, False),
    "m_shra": (False, False, True, True, False),
    "m_tsra": (False, False, True, True, True),
    "m_ntsra": (True, True, True, True, True),
}

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/forecast.weather.gov/images/wtf/medium"
    os.makedirs(out, exist_ok=True)
    for name, args in ICONS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(icon(*args))
