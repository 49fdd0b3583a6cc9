#!/usr/bin/env python3
"""Draws the environment map ref.rgb: a photo studio as a chrome ball sees it.

The picture is a sphere map (the layout OpenGL's GL_SPHERE_MAP reads): each
texel stands for the direction a mirror ball at the centre of the view
reflects there. The studio around the ball has a blue-grey sky over a bright
hazy horizon, a darker floor with a faint tile grid, one large softbox
overhead and two tall strip lights to the sides.

Written as an SGI image, run-length encoded, big-endian, 3 channels of one
byte, 256 x 256; the first stored row is the bottom of the picture (t = 0).
Uses only the Python standard library:

    python3 resources/make_ref_rgb.py [OUTPUT]   (default: ref.rgb beside this script)
"""

import math
import os
import struct
import sys

SIZE = 256
SUBSAMPLES = 3  # per side: 3 x 3 samples per texel smooth the rim and the edges


def smoothstep(edge0, edge1, x):
    t = min(max((x - edge0) / (edge1 - edge0), 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# Colours, linear 0..1 before the final gamma.
ZENITH = (0.10, 0.17, 0.32)
SKY_LOW = (0.55, 0.66, 0.80)
HAZE = (0.95, 0.93, 0.88)
FLOOR_NEAR = (0.16, 0.14, 0.12)
FLOOR_FAR = (0.36, 0.33, 0.30)
GRID = (0.07, 0.06, 0.05)
PANEL = (1.0, 0.99, 0.96)

# Soft light panels in (azimuth, elevation) degrees: centre, half sizes and
# the width of the soft edge. Azimuth 0 looks from the ball towards the
# viewer (+z of the eye), 90 to the right (+x).
PANELS = [
    # overhead softbox, tilted towards the viewer
    (0.0, 62.0, 38.0, 14.0, 4.0),
    # strip lights left and right, a little behind the ball
    (-115.0, 18.0, 7.0, 26.0, 2.5),
    (115.0, 18.0, 7.0, 26.0, 2.5),
]


def panel_light(azimuth, elevation):
    light = 0.0
    for (az, el, half_w, half_h, soft) in PANELS:
        da = (azimuth - az + 180.0) % 360.0 - 180.0
        de = elevation - el
        inside = smoothstep(half_w + soft, half_w - soft, abs(da)) * smoothstep(
            half_h + soft, half_h - soft, abs(de))
        light = max(light, inside)
    return light


def environment(rx, ry, rz):
    """Colour seen along the unit direction (rx, ry, rz), eye space, y up."""
    if ry >= 0.0:
        colour = mix(SKY_LOW, ZENITH, math.pow(ry, 0.6))
    else:
        # Floor plane one unit below the ball, with a faint tile grid that
        # fades into the distance.
        depth = -ry
        colour = mix(FLOOR_FAR, FLOOR_NEAR, math.pow(depth, 0.5))
        px, pz = rx / depth, rz / depth
        fx, fz = px * 1.5 % 1.0, pz * 1.5 % 1.0
        line = max(smoothstep(0.06, 0.0, min(fx, 1.0 - fx)),
                   smoothstep(0.06, 0.0, min(fz, 1.0 - fz)))
        fade = smoothstep(0.05, 0.5, depth)
        colour = mix(colour, GRID, 0.7 * line * fade)
    # A bright haze along the horizon.
    colour = mix(colour, HAZE, math.exp(-abs(ry) * (14.0 if ry > 0 else 30.0)))
    azimuth = math.degrees(math.atan2(rx, rz))
    elevation = math.degrees(math.asin(max(-1.0, min(1.0, ry))))
    return mix(colour, PANEL, panel_light(azimuth, elevation))


def sphere_map_texel(s, t):
    """Colour of the sphere-map texel at (s, t) in 0..1, t = 0 at the bottom."""
    nx, ny = 2.0 * s - 1.0, 2.0 * t - 1.0
    d2 = nx * nx + ny * ny
    if d2 >= 1.0:
        # Outside the ball: the rim's direction, straight behind it.
        return environment(0.0, 0.0, -1.0)
    nz = math.sqrt(1.0 - d2)
    # Mirror of the view ray (0, 0, -1) about the ball's normal.
    return environment(2.0 * nz * nx, 2.0 * nz * ny, 2.0 * nz * nz - 1.0)


def to_byte(v):
    return max(0, min(255, int(round(math.pow(max(v, 0.0), 1.0 / 1.15) * 255.0))))


def render():
    """Returns three planes (red, green, blue), each SIZE rows of SIZE bytes, bottom row first."""
    planes = [[bytearray(SIZE) for _ in range(SIZE)] for _ in range(3)]
    n = SUBSAMPLES
    for y in range(SIZE):
        for x in range(SIZE):
            total = [0.0, 0.0, 0.0]
            for j in range(n):
                for i in range(n):
                    c = sphere_map_texel((x + (i + 0.5) / n) / SIZE, (y + (j + 0.5) / n) / SIZE)
                    for k in range(3):
                        total[k] += c[k]
            for k in range(3):
                planes[k][y][x] = to_byte(total[k] / (n * n))
    return planes


def rle_row(row):
    """SGI run-length codes for one row: repeats for runs of three or more, copies otherwise."""
    out = bytearray()
    x, n = 0, len(row)
    while x < n:
        run = 1
        while x + run < n and run < 127 and row[x + run] == row[x]:
            run += 1
        if run >= 3:
            out += bytes((run, row[x]))
            x += run
            continue
        end = x
        while end < n and end - x < 127:
            if end + 2 < n and row[end] == row[end + 1] == row[end + 2]:
                break
            end += 1
        out.append(0x80 | (end - x))
        out += row[x:end]
        x = end
    out.append(0)
    return bytes(out)


def sgi_rle(planes, name):
    zsize, ysize, xsize = len(planes), len(planes[0]), len(planes[0][0])
    header = struct.pack(">HBBHHHHii4s80si", 474, 1, 1, 3, xsize, ysize, zsize, 0, 255, b"",
                         name.encode("ascii"), 0)
    header += bytes(512 - len(header))
    # Channel rows in table order, index y + z * ysize.
    rows = [rle_row(planes[z][y]) for z in range(zsize) for y in range(ysize)]
    offset = 512 + 8 * len(rows)
    starts, lengths = [], []
    for row in rows:
        starts.append(offset)
        lengths.append(len(row))
        offset += len(row)
    tables = struct.pack(">%dI" % len(rows), *starts) + struct.pack(">%dI" % len(rows), *lengths)
    return header + tables + b"".join(rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "ref.rgb")
    data = sgi_rle(render(), "Krovane studio environment")
    with open(out, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (out, len(data)))


if __name__ == "__main__":
    main()
