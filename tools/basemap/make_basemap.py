#!/usr/bin/env python3
"""Builds data/basemap/band*.bin, the offline land of the map, from GSHHG.

    make_basemap.py [--work DIR] [--out DIR] [--bands 0,1,2,3]

GSHHG (Wessel and Smith, LGPL) comes with Debian's GMT: `gmt coast -M -W`
dumps its shorelines per resolution as pieces cut at GMT's bins; this script
joins the pieces into the closed GSHHG polygons again (levels 1 land, 2 lakes,
3 islands in lakes, 4 ponds on those), so an even-odd fill of all of them
gives land with the Great Lakes as water and their islands as land.

Bands, coarse to fine (the map picks one by zoom; where a fine band has no
data, the coarser one shows):
  0  the whole world, low resolution
  1  US waters, intermediate resolution
  2  US waters, high resolution
  3  US waters, full resolution (harbour scale)
Each band is simplified (Douglas-Peucker in Web Mercator) to about one pixel
at the most detailed zoom it is drawn at, then cut into square tiles.

GMT runs in the work folder (it writes gmt.history where it runs). Needs:
  apt-get install gmt gmt-gshhg-low gmt-gshhg-high gmt-gshhg-full python3
"""
import argparse
import math
import os
import struct
import subprocess
import sys

# US waters with NWS marine forecasts: the 50 states and the territories.
US_WATERS = [
    (-128.0, -64.0, 23.0, 50.5),    # contiguous states, Great Lakes, Gulf, Atlantic and Pacific coasts
    (-180.0, -129.0, 50.0, 72.5),   # Alaska
    (170.0, 180.0, 50.0, 56.0),     # the western Aleutians, past the date line
    (-161.5, -154.0, 18.0, 23.0),   # Hawaii
    (-68.5, -64.0, 17.0, 19.0),     # Puerto Rico and the US Virgin Islands
    (144.0, 147.0, 12.5, 21.0),     # Guam and the Northern Mariana Islands
    (-171.5, -168.0, -15.0, -13.5), # American Samoa
]
WORLD = [(-180.0, 180.0, -90.0, 90.0)]

# band: GSHHG resolution, regions, tile size (degrees), Douglas-Peucker
# tolerance in Web Mercator metres (one point at the finest zoom the band is
# drawn at: the map's BaseMap::bandFor uses the same limits).
BANDS = {
    0: ("l", WORLD, 10.0, 2500.0),
    1: ("i", US_WATERS, 2.0, 400.0),
    2: ("h", US_WATERS, 0.5, 60.0),
    3: ("f", US_WATERS, 0.125, 8.0),
}

UNIT = 1e-5  # stored coordinates: 1e-5 degree (about a metre)
R = 6378137.0


def merc_y(lat):
    lat = max(-85.05112878, min(85.05112878, lat))
    return math.degrees(math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)))


def dump(res, work):
    """The shoreline pieces of one resolution: [(level, [(lon, lat), ...])]."""
    path = os.path.join(work, f"shore_{res}.txt")
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        with open(path + ".tmp", "w") as out:
            subprocess.run(["gmt", "coast", "-R-180/180/-90/90", f"-D{res}", "-M", "-W"], stdout=out,
                           cwd=work, check=True)
        os.replace(path + ".tmp", path)
    pieces, cur, level = [], None, 0
    with open(path) as f:
        for line in f:
            if line.startswith(">"):
                if cur:
                    pieces.append((level, cur))
                cur = []
                level = int(line.rsplit("Level", 1)[1]) if "Level" in line else 1
                continue
            p = line.split()
            if len(p) >= 2:
                cur.append((float(p[0]), float(p[1])))
    if cur:
        pieces.append((level, cur))
    return pieces


def join(pieces):
    """Closed rings from the pieces; longitudes unwrapped across the date line."""
    def key(p):
        # The same meridian whatever turn of the globe the point is on.
        lon = round((p[0] + 180.0) % 360.0 - 180.0, 6)
        if lon == -180.0:
            lon = 180.0
        return (lon, round(p[1], 6))

    rings, open_pieces = [], []
    for level, pts in pieces:
        if key(pts[0]) == key(pts[-1]):
            if len(pts) > 3:
                rings.append((level, pts))
        else:
            open_pieces.append((level, pts))
    by_start = {}
    for i, (level, pts) in enumerate(open_pieces):
        by_start.setdefault(key(pts[0]), []).append(i)
    used = [False] * len(open_pieces)
    unclosed = []
    for i in range(len(open_pieces)):
        if used[i]:
            continue
        used[i] = True
        level, pts = open_pieces[i]
        chain = list(pts)
        while True:
            if key(chain[-1]) == key(chain[0]):
                break
            nxt = [j for j in by_start.get(key(chain[-1]), []) if not used[j]]
            if not nxt:
                break
            j = nxt[0]
            used[j] = True
            shift = chain[-1][0] - open_pieces[j][1][0][0]  # 0, or +-360 across the date line
            chain.extend((x + shift, y) for x, y in open_pieces[j][1][1:])
        if key(chain[-1]) == key(chain[0]) and abs(chain[-1][0] - chain[0][0]) < 1e-6:
            if len(chain) > 3:
                rings.append((level, chain))
        else:
            unclosed.append((level, chain))
    for level, chain in unclosed:
        span = chain[-1][0] - chain[0][0]
        if abs(abs(span) - 360.0) < 1e-6 and chain[0][1] < -60:
            # Antarctica goes once around the pole: close it along the
            # bottom of the map.
            chain = chain + [(chain[-1][0], -90.0), (chain[0][0], -90.0)]
            rings.append((level, chain))
        else:
            print(f"  warning: a shoreline of level {level} with {len(chain)} points does not close; dropped",
                  file=sys.stderr)
    return rings


def simplify(points, tol):
    """Douglas-Peucker on (lon, Mercator y) in degrees; `tol` in degrees."""
    n = len(points)
    if n < 5 or tol <= 0:
        return points
    xy = [(x, merc_y(y)) for x, y in points]
    keep = bytearray(n)
    keep[0] = keep[-1] = 1
    stack = [(0, n - 1)]
    tol2 = tol * tol
    while stack:
        a, b = stack.pop()
        if b <= a + 1:
            continue
        ax, ay = xy[a]
        bx, by = xy[b]
        dx, dy = bx - ax, by - ay
        norm = dx * dx + dy * dy
        best, besti = -1.0, -1
        for i in range(a + 1, b):
            px, py = xy[i]
            if norm == 0:
                d = (px - ax) ** 2 + (py - ay) ** 2
            else:
                t = ((px - ax) * dx + (py - ay) * dy) / norm
                t = 0.0 if t < 0 else 1.0 if t > 1 else t
                d = (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2
            if d > best:
                best, besti = d, i
        if best > tol2:
            keep[besti] = 1
            stack.append((a, besti))
            stack.append((besti, b))
    out = [points[i] for i in range(n) if keep[i]]
    return out if len(out) >= 4 else []


def clip_half(points, axis, value, keep_below):
    """One Sutherland-Hodgman pass: the part of a closed ring on one side of
    x=value (axis 0) or y=value (axis 1)."""
    out = []
    n = len(points)
    if n == 0:
        return out
    prev = points[-1]
    prev_in = (prev[axis] <= value) if keep_below else (prev[axis] >= value)
    for cur in points:
        cur_in = (cur[axis] <= value) if keep_below else (cur[axis] >= value)
        if cur_in != prev_in:
            t = (value - prev[axis]) / (cur[axis] - prev[axis])
            other = 1 - axis
            cut = [0.0, 0.0]
            cut[axis] = value
            cut[other] = prev[other] + t * (cur[other] - prev[other])
            out.append((cut[0], cut[1]))
        if cur_in:
            out.append(cur)
        prev, prev_in = cur, cur_in
    return out


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), max(xs), min(ys), max(ys)


def cut_into_tiles(rings, box, tile, tiles):
    """Clips every ring to each tile of `box` (aligned to `tile`), by halving
    the box until it is one tile: each ring is clipped against a tile edge
    once per level, and a ring inside a half goes down whole."""
    w, e, s, n = box
    cols = round((e - w) / tile)
    rows = round((n - s) / tile)
    if cols <= 0 or rows <= 0 or not rings:
        return
    if cols == 1 and rows == 1:
        c = int(math.floor((w + 180.0) / tile + 0.5))
        r = int(math.floor((s + 90.0) / tile + 0.5))
        kept = [pts for pts, _ in rings if len(pts) >= 3]
        if kept:
            tiles.setdefault((c, r), []).extend(kept)
        return
    if cols >= rows:
        mid = w + (cols // 2) * tile
        halves = [((w, mid, s, n), 0, mid, True), ((mid, e, s, n), 0, mid, False)]
    else:
        mid = s + (rows // 2) * tile
        halves = [((w, e, s, mid), 1, mid, True), ((w, e, mid, n), 1, mid, False)]
    for sub, axis, value, below in halves:
        sw, se, ss, sn = sub
        part = []
        for pts, bb in rings:
            if bb[1] < sw or bb[0] > se or bb[3] < ss or bb[2] > sn:
                continue  # outside this half
            if bb[0] >= sw and bb[1] <= se and bb[2] >= ss and bb[3] <= sn:
                part.append((pts, bb))  # wholly inside: no clipping
                continue
            clipped = clip_half(pts, axis, value, below)
            if len(clipped) >= 3:
                part.append((clipped, bbox(clipped)))
        cut_into_tiles(part, sub, tile, tiles)


def zigzag(v):
    return (v << 1) ^ (v >> 63)


def varint(v, out):
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)


def encode_tile(rings):
    out = bytearray()
    varint(len(rings), out)
    for pts in rings:
        q = []
        for x, y in pts:
            p = (int(round(x / UNIT)), int(round(y / UNIT)))
            if not q or q[-1] != p:
                q.append(p)
        if len(q) > 1 and q[0] == q[-1]:
            q.pop()
        varint(len(q), out)
        px, py = 0, 0
        for x, y in q:
            varint(zigzag(x - px), out)
            varint(zigzag(y - py), out)
            px, py = x, y
    return bytes(out)


def clip_to_box(points, box):
    w, e, s, n = box
    for axis, value, below in ((0, w, False), (0, e, True), (1, s, False), (1, n, True)):
        points = clip_half(points, axis, value, below)
        if len(points) < 3:
            return []
    return points


def build_band(index, rings_by_res, out_dir):
    res, regions, tile, tol_m = BANDS[index]
    tol = tol_m / (2 * math.pi * R / 360.0)  # Web Mercator metres to degrees
    rings = [(pts, bbox(pts)) for _, pts in rings_by_res[res]]
    # Regions grow to whole tiles; a tile shared by two regions is cut once.
    aligned = []
    for w, e, s, n in regions:
        aligned.append((math.floor(w / tile) * tile, math.ceil(e / tile) * tile,
                        max(-90.0, math.floor(s / tile) * tile), min(90.0, math.ceil(n / tile) * tile)))
    tiles = {}
    points_in = points_kept = 0
    for box in aligned:
        w, e, s, n = box
        chosen = []
        for pts, bb in rings:
            for shift in (0.0, -360.0, 360.0):
                if bb[1] + shift < w or bb[0] + shift > e or bb[3] < s or bb[2] > n:
                    continue
                moved = pts if shift == 0 else [(x + shift, y) for x, y in pts]
                inside = bb[0] + shift >= w and bb[1] + shift <= e and bb[2] >= s and bb[3] <= n
                # Only the part in the region is simplified and kept.
                part = moved if inside else clip_to_box(moved, (w - tile, e + tile, s - tile, n + tile))
                simple = simplify(part, tol)
                points_in += len(part)
                points_kept += len(simple)
                if simple:
                    chosen.append((simple, bbox(simple)))
        region_tiles = {}
        cut_into_tiles(chosen, box, tile, region_tiles)
        for k, v in region_tiles.items():
            tiles.setdefault(k, v)
    regions = aligned
    payload = bytearray(b"TWB3")
    payload += struct.pack("<iI", int(round(tile * 1e6)), len(regions))
    for w, e, s, n in regions:
        payload += struct.pack("<iiii", *(int(round(v * 1e6)) for v in (w, e, s, n)))
    payload += struct.pack("<I", len(tiles))
    npoints = 0
    for (c, r) in sorted(tiles):
        body = encode_tile(tiles[(c, r)])
        npoints += sum(len(p) for p in tiles[(c, r)])
        payload += struct.pack("<iiI", c, r, len(body)) + body
    path = os.path.join(out_dir, f"band{index}.bin")
    with open(path + ".tmp", "wb") as f:
        f.write(payload)
    os.replace(path + ".tmp", path)
    print(f"band {index} ({res}, tile {tile} deg, tolerance {tol_m:g} m): {len(tiles)} tiles, "
          f"{points_kept} of {points_in} points kept, {npoints} stored after cutting, {len(payload)} bytes")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--work", default=os.path.join(top, "build-basemap"))
    ap.add_argument("--out", default=os.path.join(top, "data", "basemap"))
    ap.add_argument("--bands", default="0,1,2,3")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    os.makedirs(args.out, exist_ok=True)
    bands = [int(b) for b in args.bands.split(",")]
    rings_by_res = {}
    for b in bands:
        res = BANDS[b][0]
        if res not in rings_by_res:
            rings_by_res[res] = join(dump(res, args.work))
            print(f"resolution {res}: {len(rings_by_res[res])} polygons", file=sys.stderr)
        build_band(b, rings_by_res, args.out)


if __name__ == "__main__":
    sys.exit(main())
