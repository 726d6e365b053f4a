#!/usr/bin/env python3
"""Packs GMT contour rings into the map's base-map file, cut into tiles.

    pack_contours.py CONTOURS.txt TOLERANCE_DEG W/E/S/N TILE_DEG OUT.bin

Each ring is simplified (Douglas-Peucker), then clipped to a grid of square
tiles, so that a view draws only the tiles it shows. Clipping every ring to
the same convex tile keeps the even-odd rule right inside the tile: land is
inside an odd number of a tile's rings.

Format, little-endian: "TWB2"; int32 west, east, south, north and tile size
(microdegrees); uint32 tile count; per tile int32 column and row (from west
and south), uint32 ring count, and per ring uint32 point count and that many
(int32 longitude, int32 latitude) in microdegrees.
"""
import math
import struct
import sys


def read_rings(path):
    rings, cur = [], []
    with open(path) as f:
        for line in f:
            if line.startswith(">"):
                if cur:
                    rings.append(cur)
                cur = []
                continue
            parts = line.split()
            if len(parts) >= 2:
                cur.append((float(parts[0]), float(parts[1])))
    if cur:
        rings.append(cur)
    return rings


def simplify(points, tol):
    if len(points) < 4:
        return points
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    tol2 = tol * tol
    while stack:
        a, b = stack.pop()
        ax, ay = points[a]
        bx, by = points[b]
        dx, dy = bx - ax, by - ay
        norm = dx * dx + dy * dy
        best, index = -1.0, -1
        for i in range(a + 1, b):
            px, py = points[i]
            if norm == 0:
                d = (px - ax) ** 2 + (py - ay) ** 2
            else:
                t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / norm))
                d = (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2
            if d > best:
                best, index = d, i
        if best > tol2 and index > 0:
            keep[index] = True
            stack.append((a, index))
            stack.append((index, b))
    return [p for p, k in zip(points, keep) if k]


def clip(poly, axis, value, keep_below):
    """Sutherland-Hodgman against one axis-aligned half-plane."""
    out = []
    n = len(poly)
    if n == 0:
        return out
    inside = (lambda p: p[axis] <= value) if keep_below else (lambda p: p[axis] >= value)
    prev = poly[-1]
    for cur in poly:
        ci, pi = inside(cur), inside(prev)
        if ci != pi:
            t = (value - prev[axis]) / (cur[axis] - prev[axis])
            x = prev[0] + t * (cur[0] - prev[0])
            y = prev[1] + t * (cur[1] - prev[1])
            out.append((value, y) if axis == 0 else (x, value))
        if ci:
            out.append(cur)
        prev = cur
    return out


def split(rings, box, tile, out):
    """Halves the box until it is one tile, clipping the rings as it goes."""
    w, e, s, n = box
    cols = round((e - w) / tile)
    rows = round((n - s) / tile)
    if not rings:
        return
    if cols <= 1 and rows <= 1:
        out[(box[0], box[2])] = rings
        return
    if cols >= rows:
        mid = w + (cols // 2) * tile
        halves = [((w, mid, s, n), 0, mid, True), ((mid, e, s, n), 0, mid, False)]
    else:
        mid = s + (rows // 2) * tile
        halves = [((w, e, s, mid), 1, mid, True), ((w, e, mid, n), 1, mid, False)]
    for sub, axis, value, below in halves:
        part = []
        for r in rings:
            lo = min(p[axis] for p in r)
            hi = max(p[axis] for p in r)
            if (below and hi <= value) or (not below and lo >= value):
                part.append(r)
            elif (below and lo < value) or (not below and hi > value):
                c = clip(r, axis, value, below)
                if len(c) >= 3:
                    part.append(c)
        split(part, sub, tile, out)


def main():
    src, tol, region, tile, out = sys.argv[1], float(sys.argv[2]), sys.argv[3], float(sys.argv[4]), sys.argv[5]
    w, e, s, n = (float(v) for v in region.split("/"))
    rings = []
    for ring in read_rings(src):
        if ring[0] == ring[-1]:
            ring = ring[:-1]
        small = simplify(ring + [ring[0]], tol)[:-1]
        if len(small) >= 3:
            rings.append(small)
    # Whole tiles that cover the region.
    cols = math.ceil((e - w) / tile)
    rows = math.ceil((n - s) / tile)
    tiles = {}
    split(rings, (w, w + cols * tile, s, s + rows * tile), tile, tiles)
    total = 0
    u = lambda v: round(v * 1e6)
    with open(out, "wb") as f:
        f.write(b"TWB2")
        f.write(struct.pack("<5i", u(w), u(e), u(s), u(n), u(tile)))
        f.write(struct.pack("<I", len(tiles)))
        for (tw_, ts), tile_rings in sorted(tiles.items()):
            f.write(struct.pack("<iiI", round((tw_ - w) / tile), round((ts - s) / tile), len(tile_rings)))
            for ring in tile_rings:
                f.write(struct.pack("<I", len(ring)))
                f.write(b"".join(struct.pack("<ii", u(x), u(y)) for x, y in ring))
                total += len(ring)
    print(f"{out}: {len(tiles)} tiles, {len(rings)} rings, {total} points")


if __name__ == "__main__":
    main()
