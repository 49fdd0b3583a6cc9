#!/usr/bin/env python3
"""Writes the sample objects as LightWave LWOB files (Python standard library only).

    samples/make_knot.py                  writes samples/knot.lwo, a (2, 3) torus knot tube
                                          in three surfaces
    samples/make_knot.py --grid N OUT     writes a flat N x N grid of quads (N <= 254), the
                                          large object used to time the start-up
    samples/make_knot.py --triangles OUT  writes 65,535 triangles on a flat 256 x 128 sheet,
                                          the other large object of the timings

Faces are written clockwise as seen from outside in the file's left-handed frame, which is
how the viewer draws their front side (it negates z on reading and culls the back faces).
"""

import math
import os
import struct
import sys

SURFACES = [
    # name, colour (red, green, blue), diffuse, specular, glossiness (16-bit values)
    ("Crimson", (200, 40, 40), 230, 140, 448),
    ("Gold", (230, 180, 40), 230, 180, 448),
    ("Steel", (70, 110, 200), 230, 200, 448),
]


def chunk(ident, data):
    """An IFF chunk: identifier, 32-bit size, data, a pad byte when the size is odd."""
    pad = b"\0" if len(data) % 2 else b""
    return ident + struct.pack(">I", len(data)) + data + pad


def sub_chunk(ident, data):
    return ident + struct.pack(">H", len(data)) + data


def name_bytes(name):
    raw = name.encode("ascii") + b"\0"
    return raw + (b"\0" if len(raw) % 2 else b"")


def lwob(points, polygons, surfaces):
    """points: (x, y, z) in the viewer's right-handed frame; polygons: (indices, surface 1-based)."""
    if len(points) > 65535:
        raise ValueError("an LWOB object holds at most 65,535 points")
    pnts = b"".join(struct.pack(">fff", x, y, -z) for x, y, z in points)
    pols = b"".join(
        struct.pack(">H", len(idx)) + struct.pack(">%dH" % len(idx), *idx) + struct.pack(">h", srf)
        for idx, srf in polygons)
    srfs = b"".join(name_bytes(s[0]) for s in surfaces)
    body = chunk(b"PNTS", pnts) + chunk(b"SRFS", srfs) + chunk(b"POLS", pols)
    for name, (r, g, b), diff, spec, glos in surfaces:
        body += chunk(b"SURF", name_bytes(name) +
                      sub_chunk(b"COLR", bytes((r, g, b, 0))) +
                      sub_chunk(b"DIFF", struct.pack(">H", diff)) +
                      sub_chunk(b"SPEC", struct.pack(">H", spec)) +
                      sub_chunk(b"GLOS", struct.pack(">H", glos)))
    return b"FORM" + struct.pack(">I", len(body) + 4) + b"LWOB" + body


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n)


def clockwise_from(outside, quad, points):
    """Orders the quad so that its corners run clockwise seen from the side `outside` points to
    (right-handed frame: the corners' cross product then points away from that side)."""
    p0, p1, p2 = (points[i] for i in quad[:3])
    if dot(cross(sub(p1, p0), sub(p2, p0)), outside) > 0:
        return tuple(reversed(quad))
    return quad


def knot(p=2, q=3, along=360, around=20, tube=0.16):
    def centre(t):
        r = 0.6 + 0.3 * math.cos(q * t)
        return (r * math.cos(p * t), r * math.sin(p * t), 0.3 * math.sin(q * t))

    points, rings = [], []
    h = 1e-4
    for i in range(along):
        t = 2 * math.pi * i / along
        c, c1, c0 = centre(t), centre(t + h), centre(t - h)
        tangent = unit(sub(c1, c0))
        bend = sub(sub(c1, c), sub(c, c0))          # second difference: towards the bend
        normal = unit(sub(bend, tuple(dot(bend, tangent) * x for x in tangent)))
        binormal = cross(tangent, normal)
        ring = []
        for j in range(around):
            a = 2 * math.pi * j / around
            off = tuple(tube * (math.cos(a) * n + math.sin(a) * b) for n, b in zip(normal, binormal))
            ring.append(len(points))
            points.append(tuple(ci + oi for ci, oi in zip(c, off)))
        rings.append((c, ring))

    polygons = []
    for i in range(along):
        c, ring = rings[i]
        _, nxt = rings[(i + 1) % along]
        surface = (i * 12 // along) % 3 + 1            # twelve bands in three colours
        for j in range(around):
            k = (j + 1) % around
            quad = (ring[j], nxt[j], nxt[k], ring[k])
            mid = points[ring[j]]
            polygons.append((clockwise_from(sub(mid, c), quad, points), surface))
    return points, polygons


def sheet(columns, rows, half_height):
    """A flat sheet 2 wide and 2 * half_height high at z = 0: its points, and per cell its
    column, row and the corners (lower left, lower right, upper right, upper left)."""
    points = [(-1 + 2 * x / columns, -half_height + 2 * half_height * y / rows, 0.0)
              for y in range(rows + 1) for x in range(columns + 1)]
    cells = []
    for y in range(rows):
        for x in range(columns):
            a = y * (columns + 1) + x
            cells.append((x, y, (a, a + 1, a + columns + 2, a + columns + 1)))
    return points, cells


def grid(n):
    if not 1 <= n <= 254:
        raise ValueError("the grid has 1 to 254 cells a side")
    points, cells = sheet(n, n, 1)
    polygons = [(clockwise_from((0, 0, 1), quad, points), (x + y) % 2 + 1)
                for x, y, quad in cells]
    return points, polygons


def triangles():
    points, cells = sheet(256, 128, 0.5)
    polygons = []
    for _, _, (a, b, c, d) in cells:
        for tri in ((a, b, c), (a, c, d)):
            polygons.append((clockwise_from((0, 0, 1), tri, points), 1))
    return points, polygons[:65535]


def main(argv):
    if len(argv) == 4 and argv[1] == "--grid":
        points, polygons = grid(int(argv[2]))
        out, surfaces = argv[3], SURFACES[1:]
    elif len(argv) == 3 and argv[1] == "--triangles":
        points, polygons = triangles()
        out, surfaces = argv[2], SURFACES[2:]
    elif len(argv) == 1:
        points, polygons = knot()
        out, surfaces = os.path.join(os.path.dirname(os.path.abspath(__file__)), "knot.lwo"), SURFACES
    else:
        sys.stderr.write(__doc__)
        return 2
    with open(out, "wb") as f:
        f.write(lwob(points, polygons, surfaces))
    print("%s: %d points, %d polygons" % (os.path.relpath(out), len(points), len(polygons)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
