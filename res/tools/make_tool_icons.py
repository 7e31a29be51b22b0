#!/usr/bin/env python3
"""Draws the tool panel's 24 x 24 button icons as XPM files, one per bitmap number.

Magenta (#FF00FF) is the transparent colour. Run from anywhere:
    python3 res/tools/make_tool_icons.py
writes res/Resource/ToolIcons/<number>.xpm.
"""
import math
import os

SIZE = 24
PALETTE = {
    ".": "#FF00FF",  # transparent
    "k": "#202020",
    "b": "#1F4E8C",
    "l": "#6FA8DC",
    "w": "#FFFFFF",
    "r": "#C0392B",
    "g": "#2E8B57",
    "y": "#E0B000",
    "s": "#909090",
}


class Icon:
    def __init__(self):
        self.p = [["."] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.p[y][x] = c

    def line(self, x0, y0, x1, y1, c, w=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(w):
                for dy in range(w):
                    self.dot(x + dx, y + dy, c)

    def poly(self, pts, c, w=1, closed=False):
        seq = pts + ([pts[0]] if closed else [])
        for a, b in zip(seq, seq[1:]):
            self.line(a[0], a[1], b[0], b[1], c, w)

    def rect(self, x0, y0, x1, y1, c, fill=None):
        if fill:
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    self.dot(x, y, fill)
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c, closed=True)

    def circle(self, cx, cy, r, c, a0=0, a1=360, fill=None):
        if fill:
            for y in range(SIZE):
                for x in range(SIZE):
                    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                        self.dot(x, y, fill)
        steps = int(r * 8) + 8
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.dot(cx + r * math.cos(a), cy - r * math.sin(a), c)

    def text(self, x, y, s, c):
        for ch in s:
            rows = FONT[ch]
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "#":
                        self.dot(x + i, y + j, c)
            x += 4

    def xpm(self, name):
        used = sorted({c for row in self.p for c in row})
        lines = ['/* XPM */', f'static const char *icon_{name}[] = {{',
                 f'"{SIZE} {SIZE} {len(used)} 1",']
        lines += [f'"{c} c {PALETTE[c]}",' for c in used]
        lines += [f'"{"".join(row)}",' for row in self.p]
        lines[-1] = lines[-1].rstrip(",")
        lines.append("};")
        return "\n".join(lines) + "\n"


FONT = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", "###", "..#", "###"],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "C": ["###", "#..", "#..", "#..", "###"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
}


def arrow_head(ic, x, y, dx, dy, c):
    # A small filled head pointing along (dx, dy) at (x, y).
    px, py = -dy, dx
    for k in range(4):
        ic.line(x - dx * k + px * k, y - dy * k + py * k, x - dx * k - px * k, y - dy * k - py * k, c)


def list_lines(ic, c, bullet):
    for y in (6, 11, 16):
        ic.rect(4, y, 6, y + 2, bullet, fill=bullet)
        ic.line(9, y + 1, 19, y + 1, c, 2)


def arch(ic, c, w=2):
    ic.circle(12, 18, 9, c, 20, 160)
    if w > 1:
        ic.circle(12, 18, 8, c, 20, 160)


def wave(ic, c):
    pts = [(2 + i, 12 + 3 * math.sin(i / 3.0)) for i in range(0, 17)]
    ic.poly(pts, c, 2)


def screw(ic, x, c):
    ic.rect(x - 3, 3, x + 3, 6, c, fill=c)
    for y in range(7, 19, 3):
        ic.line(x - 3, y, x + 3, y + 1, c)
    ic.line(x - 2, 7, x - 2, 19, c)
    ic.line(x + 2, 7, x + 2, 19, c)
    ic.line(x - 2, 19, x, 21, c)
    ic.line(x + 2, 19, x, 21, c)


def cube(ic, c, fill=None):
    front = (4, 8, 15, 19)
    ic.rect(*front, c, fill=fill)
    ic.poly([(4, 8), (8, 4), (19, 4), (15, 8)], c)
    ic.poly([(19, 4), (19, 15), (15, 19)], c)


def plus(ic, x, y, c):
    ic.line(x - 3, y, x + 3, y, c, 2)
    ic.line(x, y - 3, x, y + 3, c, 2)


def minus(ic, x, y, c):
    ic.line(x - 3, y, x + 3, y, c, 2)


def draw(number):
    ic = Icon()
    if number == 161:  # pan: four arrows
        ic.line(12, 3, 12, 21, "b", 2)
        ic.line(3, 12, 21, 12, "b", 2)
        for dx, dy, x, y in ((0, -1, 12, 2), (0, 1, 12, 21), (-1, 0, 2, 12), (1, 0, 21, 12)):
            arrow_head(ic, x, y, dx, dy, "b")
    elif number == 162:  # spin: circular arrow
        ic.circle(12, 12, 8, "b", 40, 330)
        ic.circle(12, 12, 7, "b", 40, 330)
        arrow_head(ic, 18, 7, 1, -1, "b")
    elif number == 163:  # zoom: small and large squares with an arrow
        ic.rect(3, 13, 9, 19, "b")
        ic.rect(3, 3, 20, 20, "k")
        ic.line(9, 13, 17, 6, "b", 2)
        arrow_head(ic, 18, 5, 1, -1, "b")
    elif number == 164:  # inverse video: half black, half white disc
        ic.circle(12, 12, 9, "k", fill="w")
        for y in range(SIZE):
            for x in range(12, SIZE):
                if (x - 12) ** 2 + (y - 12) ** 2 <= 81:
                    ic.dot(x, y, "k")
    elif number == 165:  # notes: arrow and a text mark
        ic.line(4, 20, 14, 10, "r", 2)
        arrow_head(ic, 15, 9, 1, -1, "r")
        ic.text(15, 15, "A", "b")
    elif number == 466:  # cross markers
        ic.line(12, 2, 12, 21, "g", 2)
        ic.line(2, 12, 21, 12, "r", 2)
        ic.circle(12, 12, 5, "b")
    elif number == 569:  # magnifier
        ic.circle(10, 10, 6, "b", fill="l")
        ic.line(14, 14, 20, 20, "k", 3)
    elif number in (255, 571, 145, 140, 108):  # lists
        list_lines(ic, "b", {255: "g", 571: "r", 145: "s", 140: "y", 108: "l"}[number])
    elif number == 467:  # line distance
        ic.line(4, 19, 19, 4, "b", 2)
        ic.line(2, 17, 6, 21, "r", 2)
        ic.line(17, 2, 21, 6, "r", 2)
    elif number == 568:  # polyline
        ic.poly([(3, 19), (8, 7), (14, 16), (20, 4)], "b", 2)
        for x, y in ((3, 19), (8, 7), (14, 16), (20, 4)):
            ic.rect(x - 1, y - 1, x + 1, y + 1, "r", fill="r")
    elif number == 169:  # angle
        ic.line(4, 19, 20, 19, "b", 2)
        ic.line(4, 19, 16, 5, "b", 2)
        ic.circle(4, 19, 8, "r", 0, 50)
    elif number == 172:  # area
        ic.poly([(4, 16), (9, 4), (19, 7), (20, 18), (10, 20)], "b", 2, closed=True)
        ic.rect(10, 10, 14, 14, "l", fill="l")
    elif number == 170:  # histogram
        for i, h in enumerate((6, 12, 16, 10, 4)):
            ic.rect(3 + i * 4, 20 - h, 5 + i * 4, 20, "b", fill="l")
        ic.line(2, 21, 21, 21, "k")
    elif number == 178:  # 3D measurement
        ic.text(4, 3, "3D", "b")
        ic.line(3, 19, 20, 13, "r", 2)
    elif number == 173:  # measurement control: undo arrow and cross
        ic.circle(12, 14, 6, "b", 0, 180)
        arrow_head(ic, 6, 15, 0, 1, "b")
        ic.line(13, 15, 19, 21, "r", 2)
        ic.line(19, 15, 13, 21, "r", 2)
    elif number == 176:  # half of the volume
        cube(ic, "k")
        ic.rect(4, 8, 9, 19, "k", fill="l")
    elif number == 177:  # volume-of-interest box
        cube(ic, "g")
        ic.rect(7, 11, 12, 16, "r")
    elif number == 175:  # slice planes
        ic.poly([(3, 9), (15, 9), (21, 4), (9, 4)], "r", closed=True)
        ic.line(12, 2, 12, 21, "g", 2)
        ic.line(3, 15, 20, 15, "b", 2)
    elif number == 179:  # viewing direction: an eye
        ic.circle(12, 16, 9, "k", 30, 150)
        ic.circle(12, 8, 9, "k", 210, 330)
        ic.circle(12, 12, 3, "b", fill="b")
    elif number == 174:  # whole volume again
        cube(ic, "k", fill="l")
    elif number == 106:  # draw panoramic curve
        arch(ic, "b")
        plus(ic, 12, 16, "g")
    elif number == 107:  # delete panoramic curve
        arch(ic, "b")
        minus(ic, 12, 16, "r")
    elif number == 109:  # adjust panoramic curve
        arch(ic, "b")
        for a in (30, 90, 150):
            x, y = 12 + 9 * math.cos(math.radians(a)), 18 - 9 * math.sin(math.radians(a))
            ic.rect(int(x) - 1, int(y) - 1, int(x) + 1, int(y) + 1, "r", fill="r")
    elif number == 250:  # automatic arch
        arch(ic, "b")
        ic.text(10, 13, "A", "r")
    elif number == 142:  # implant
        screw(ic, 12, "s")
    elif number == 139:  # remove implant
        screw(ic, 9, "s")
        minus(ic, 18, 12, "r")
    elif number == 144:  # implant library: box with a screw
        ic.rect(3, 8, 20, 21, "k")
        screw(ic, 12, "s")
    elif number == 186:  # oblique slice
        ic.poly([(3, 17), (9, 5), (21, 7), (15, 19)], "b", closed=True)
        ic.line(9, 11, 15, 13, "r", 2)
    elif number == 187:  # implant-aligned verification view
        screw(ic, 8, "s")
        ic.circle(17, 12, 5, "b")
        ic.circle(17, 12, 2, "b", fill="b")
    elif number == 198:  # implant from a tooth outline
        ic.poly([(5, 4), (19, 4), (19, 12), (15, 21), (12, 14), (9, 21), (5, 12)], "k", closed=True)
    elif number == 197:  # bone density
        for y in range(4, 21, 4):
            for x in range(4, 21, 4):
                ic.rect(x, y, x + 1, y + 1, "s" if (x + y) % 8 else "k", fill="s" if (x + y) % 8 else "k")
    elif number == 141:  # draw nerve
        wave(ic, "y")
        plus(ic, 18, 18, "g")
    elif number == 138:  # delete nerve
        wave(ic, "y")
        minus(ic, 18, 18, "r")
    elif number == 143:  # adjust nerve
        wave(ic, "y")
        for x in (4, 10, 16):
            ic.rect(x - 1, 11 + int(3 * math.sin(x / 3.0)) - 1, x + 1, 11 + int(3 * math.sin(x / 3.0)) + 1, "r", fill="r")
    elif number in (572, 573, 575):  # 3D appearance presets
        ic.rect(2, 2, 21, 21, "b", fill="l")
        ic.text(10, 9, {572: "1", 573: "2", 575: "3"}[number], "k")
    elif number == 574:  # custom 3D appearance
        ic.rect(2, 2, 21, 21, "b", fill="l")
        ic.text(8, 9, "U", "k")
    else:
        raise SystemExit(f"no glyph for {number}")
    return ic


NUMBERS = [161, 162, 163, 164, 165, 466, 569, 255, 467, 568, 169, 172, 170, 178, 173, 571,
           176, 177, 175, 179, 174, 106, 107, 109, 108, 250, 142, 139, 145, 144, 186, 187,
           198, 197, 141, 138, 143, 140, 572, 573, 575, 574]

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resource", "ToolIcons")
    os.makedirs(out, exist_ok=True)
    for number in NUMBERS:
        with open(os.path.join(out, f"{number}.xpm"), "w") as f:
            f.write(draw(number).xpm(str(number)))
