#!/usr/bin/env python3
"""Writes the cross marker's cursor images (32 x 32 XPM, black with a white outline,
transparent elsewhere, hot spot in the middle): 137 four-way move arrows, 167 left and right
arrows on a vertical bar, 168 circular arrow on a vertical bar. Run it here after a change."""

import math

N = 32
C = 16  # hot spot


def blank():
    return [[" "] * N for _ in range(N)]


def put(g, x, y, c="#"):
    if 0 <= x < N and 0 <= y < N:
        g[y][x] = c


def line(g, x0, y0, x1, y1):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        put(g, round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n))


def head(g, x, y, dx, dy, size=4):
    """An arrow head with its tip at (x, y) pointing along (dx, dy)."""
    for k in range(size + 1):
        bx, by = x - dx * k, y - dy * k
        for s in range(-k, k + 1):
            put(g, bx + dy * s, by + dx * s)


def outline(g):
    """White border around every black pixel, so the cursor shows on black and white."""
    out = [row[:] for row in g]
    for y in range(N):
        for x in range(N):
            if g[y][x] != "#":
                continue
            for ny in range(y - 1, y + 2):
                for nx in range(x - 1, x + 2):
                    if 0 <= nx < N and 0 <= ny < N and g[ny][nx] == " ":
                        out[ny][nx] = "."
    return out


def move():
    g = blank()
    line(g, C, 3, C, 28)
    line(g, 3, C, 28, C)
    head(g, C, 2, 0, -1)
    head(g, C, 29, 0, 1)
    head(g, 2, C, -1, 0)
    head(g, 29, C, 1, 0)
    return g


def slide():
    g = blank()
    line(g, C, 4, C, 27)
    line(g, C - 1, 4, C - 1, 27)
    line(g, 4, C, 11, C)
    line(g, 20, C, 27, C)
    head(g, 3, C, -1, 0)
    head(g, 28, C, 1, 0)
    return g


def turn():
    g = blank()
    line(g, C, 4, C, 27)
    line(g, C - 1, 4, C - 1, 27)
    r = 10
    for step in range(0, 300):
        a = math.radians(step)
        put(g, round(C + r * math.cos(a)), round(C - r * math.sin(a)))
    # the arc ends at 300 degrees: the head points on round the circle
    end = math.radians(300)
    head(g, round(C + r * math.cos(end)), round(C - r * math.sin(end)), 1, 0, 3)
    return g


def write(name, g):
    g = outline(g)
    with open(f"cursor_{name}.xpm", "w") as f:
        f.write("/* XPM */\n")
        f.write(f"static const char* cursor_{name}_xpm[] = {{\n")
        f.write(f'"{N} {N} 3 1",\n"  c None",\n"# c #000000",\n". c #FFFFFF",\n')
        f.write(",\n".join(f'"{"".join(row)}"' for row in g))
        f.write("\n};\n")


write("137", move())
write("167", slide())
write("168", turn())
