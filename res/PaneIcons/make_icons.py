#!/usr/bin/env python3
"""Writes the view pane's button images (14 x 14 XPM, white transparent) from the pictures
below: '#' dark, 'o' accent, '.' or ' ' background. Run it here after changing a picture."""

import math

PALETTE = {"#": "#202020", "o": "#2060D0", "r": "#D02020", "g": "#20A020", "y": "#E0C020"}


def blank():
    return [[" "] * 14 for _ in range(14)]


def rect(g, x0, y0, x1, y1, c="#", fill=False):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill or x in (x0, x1) or y in (y0, y1):
                g[y][x] = c


def circle(g, cx, cy, r, c="#", fill=False):
    for y in range(14):
        for x in range(14):
            d = math.hypot(x - cx, y - cy)
            if (fill and d <= r) or abs(d - r) < 0.6:
                g[y][x] = c


def line(g, x0, y0, x1, y1, c="#"):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        g[round(y0 + (y1 - y0) * i / n)][round(x0 + (x1 - x0) * i / n)] = c


def icons():
    out = {}
    g = blank(); rect(g, 4, 1, 12, 9); rect(g, 1, 4, 9, 12); rect(g, 2, 5, 8, 11, " ", True); rect(g, 1, 4, 9, 12); out[300] = g
    g = blank(); rect(g, 1, 1, 12, 12); rect(g, 1, 1, 12, 3, "o", True); out[301] = g
    g = blank(); rect(g, 1, 1, 12, 12); line(g, 6, 1, 6, 12); line(g, 1, 6, 12, 6); out[302] = g
    g = blank()
    for y in (2, 5, 8, 11):
        line(g, 1, y, 2, y, "o"); line(g, 4, y, 12, y)
    out[303] = g
    g = blank(); line(g, 1, 4, 12, 4); line(g, 1, 9, 12, 9); line(g, 6, 0, 6, 3, "o"); line(g, 6, 10, 6, 13, "o"); out[304] = g
    g = blank(); rect(g, 1, 4, 12, 11); rect(g, 4, 2, 8, 4); circle(g, 6.5, 7.5, 2); out[305] = g
    g = blank(); circle(g, 6.5, 6.5, 5.5, "o", True); circle(g, 6.5, 6.5, 5.5); out[306] = g
    g = blank(); line(g, 8, 1, 4, 7, "y"); line(g, 4, 7, 9, 7, "y"); line(g, 9, 7, 5, 12, "y"); out[307] = g
    g = blank(); rect(g, 1, 1, 12, 12); rect(g, 2, 2, 6, 11, "#", True); out[308] = g
    g = blank(); line(g, 1, 12, 1, 6); line(g, 1, 12, 10, 12); line(g, 3, 10, 11, 2, "o"); line(g, 7, 2, 11, 2, "o"); line(g, 11, 2, 11, 6, "o"); out[309] = g
    g = blank()
    for x, c in zip(range(1, 13, 3), "rgoy"):
        rect(g, x, 1, x + 2, 12, c, True)
    out[310] = g
    g = blank(); circle(g, 5, 5, 4); line(g, 8, 8, 12, 12, "o"); line(g, 9, 8, 12, 11, "o"); out[311] = g
    g = blank()
    for x in range(1, 13):
        y = round(3 + 8 * math.sin(math.pi * (x - 1) / 11))
        g[y][x] = "#"
    line(g, 6, 2, 6, 5, "o"); out[312] = g
    g = blank(); circle(g, 6.5, 6.5, 5.5); rect(g, 7, 2, 11, 11, "#", True); circle(g, 6.5, 6.5, 5.5); out[313] = g
    return out


def write(bitmap_id, g):
    used = sorted({c for row in g for c in row if c != " "})
    lines = [f'"14 14 {len(used) + 1} 1",', '"  c None",']
    lines += [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += ['"' + "".join(row) + '",' for row in g]
    lines[-1] = lines[-1].rstrip(",")
    body = "\n".join(lines)
    with open(f"pane_{bitmap_id}.xpm", "w") as f:
        f.write(f"/* XPM */\nstatic const char* pane_{bitmap_id}_xpm[] = {{\n{body}\n}};\n")


if __name__ == "__main__":
    for bitmap_id, g in icons().items():
        write(bitmap_id, g)
