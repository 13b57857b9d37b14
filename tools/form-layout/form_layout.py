#!/usr/bin/env python3
"""Moves the drawing of form sources (resources/forms/src/*.txt) by a stated transform.

Every coordinate of a source's boxes (BXS), lines (LNS), captions (TXT) and fields (FLD, with the
row and column steps of a matrix field) goes through the transform; nothing else of the file is
touched, byte for byte.

The transform:
  --dx N              moves everything N points across (negative: to the left).
  --dy N              moves everything N points down (negative: up).
  --y A:B,C:D,...     maps record y coordinates piecewise linearly (A to B, C to D, ...; beyond the
                      ends the nearest piece goes on). One pair is a plain move.
  --fit-y TOP:BOTTOM  works out a --y map that brings the drawing between TOP and BOTTOM: when it
                      is taller than that, it closes up empty bands (where no caption's letters,
                      no field and no rule or box edge stand) down to --keep points each, the
                      widest first, and what they cannot give the rest of the drawing gives by
                      standing closer alike; then it centres the drawing between TOP and BOTTOM.
                      The map found is printed, so that it can be stated again with --y.
  --period P          with --fit-y: the form repeats every P points (statements a sheet), and
                      every repeat closes up alike.
  --select X0,Y0,X1,Y1  moves only the elements whose box lies inside that rectangle (record
                      coordinates), for touching up a part of a form.
  --text REGEX        moves only captions whose text matches REGEX (with --select: both).
  --within X0,Y0,X1,Y1  after moving, fails (and writes nothing) when any element's box is not
                      inside that rectangle; run twice on the same source, a move shows up here.

The sheet's own offsets are not the tool's business: it moves record coordinates only.
Run it on sources that have not been moved yet; the commit that ran it says with what.
"""

import argparse
import re
import sys

# The columns of each record that hold coordinates: (column, axis) with axis "x" or "y".
BOXES = {
    b"BXS": ((4, "y"), (5, "y"), (6, "x"), (7, "x")),
    b"LNS": ((3, "y"), (4, "x"), (5, "y"), (6, "x")),
    b"TXT": ((12, "y"), (13, "y"), (14, "x"), (15, "x")),
    b"FLD": ((18, "y"), (19, "y"), (20, "x"), (21, "x")),
}
FLD_ROWS, FLD_ROW_STEP, FLD_COLUMNS, FLD_COLUMN_STEP = 22, 23, 24, 25


def number(column):
    try:
        return int(column)
    except ValueError:
        return 0


class PiecewiseMap:
    """A monotone piecewise-linear map from pairs (from, to)."""

    def __init__(self, pairs):
        self.pairs = sorted(pairs)
        if len(self.pairs) == 1:
            a, b = self.pairs[0]
            self.pairs = [(a, b), (a + 1, b + 1)]

    def __call__(self, v):
        p = self.pairs
        i = 1
        while i < len(p) - 1 and v > p[i][0]:
            i += 1
        (a0, b0), (a1, b1) = p[i - 1], p[i]
        return b0 + (v - a0) * (b1 - b0) / (a1 - a0)

    def text(self):
        def shown(v):
            return ("%.3f" % v).rstrip("0").rstrip(".")
        return ",".join("%s:%s" % (shown(a), shown(b)) for a, b in self.pairs)


def parse_map(text):
    pairs = []
    for part in text.split(","):
        a, b = part.split(":")
        pairs.append((float(a), float(b)))
    return PiecewiseMap(pairs)


def rounded(v):
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


def box_of(columns):
    """The element's box (x0, y0, x1, y1) in record coordinates, a matrix field's every row included."""
    kind = columns[0]
    if kind not in BOXES:
        return None
    if len(columns) <= max(c for c, _ in BOXES[kind]):
        return None
    xs = [number(columns[c]) for c, axis in BOXES[kind] if axis == "x"]
    ys = [number(columns[c]) for c, axis in BOXES[kind] if axis == "y"]
    if kind == b"FLD":
        rows, columns_ = number(columns[FLD_ROWS]), number(columns[FLD_COLUMNS])
        ys.append(max(ys) + max(rows - 1, 0) * number(columns[FLD_ROW_STEP]))
        xs.append(max(xs) + max(columns_ - 1, 0) * number(columns[FLD_COLUMN_STEP]))
    return min(xs), min(ys), max(xs), max(ys)


def occupied(columns):
    """The y ranges an element's drawing needs kept as they are, and the y points of its edges."""
    kind = columns[0]
    box = box_of(columns)
    if box is None:
        return [], []
    x0, y0, x1, y1 = box
    if kind == b"TXT":
        size = number(columns[2])
        if number(columns[11]) in (10, 11, 12):
            return [(y0 - 1, y1 + 1)], []
        # The letters stand from the box's top (read one point higher) a line of the font down.
        return [(y0 - 2, y0 + int(size * 1.25) + 1)], []
    if kind == b"FLD":
        # Each row of a matrix field by itself.
        top, bottom = number(columns[18]), number(columns[19])
        step = number(columns[FLD_ROW_STEP])
        return [(top - 1 + k * step, bottom + 1 + k * step) for k in range(max(number(columns[FLD_ROWS]), 1))], []
    if kind == b"LNS":
        return [], [number(columns[3]), number(columns[5])]
    return [], [y0, y1]


def fit_map(lines, top, bottom, keep, period):
    ranges, points = [], []
    for columns in lines:
        r, p = occupied(columns)
        ranges += r
        points += p
    ys = [y for r in ranges for y in r] + points
    if not ys:
        return PiecewiseMap([(0, 0)])
    low, high = min(ys), max(ys)
    room = bottom - top
    # A form of several statements a sheet repeats itself every `period` points (its matrix
    # fields step by that much): each repeat closes up alike, so that the rows keep one step.
    period = period or (high - low + 1)
    repeats = (high - low) // period + 1
    folded = []
    for a, b in ranges + [(y, y) for y in points]:
        a, b = a - low, b - low
        k = a // period
        a, b = a - k * period, b - k * period
        folded.append((a, min(b, period)))
        if b > period:
            folded.append((0, b - period))
    bands, reach = [], 0
    for a, b in sorted(folded):
        if a > reach:
            bands.append((reach, a))
        reach = max(reach, b)
    if reach < period and period != high - low + 1:
        bands.append((reach, period))

    def built(saving):
        # The empty bands give what they can, the widest first, a point at a time, so that they
        # end as even as they can; what they cannot give, the rest of the period gives alike.
        taken = {band: 0 for band in bands}
        given = 0
        while given < saving:
            open_ = [b for b in bands if b[1] - b[0] - taken[b] > keep]
            if not open_:
                break
            band = max(open_, key=lambda b: (b[1] - b[0] - taken[b], -b[0]))
            taken[band] += 1
            given += 1
        rest = period - sum(b[1] - b[0] for b in bands)
        slope = (rest - (saving - given)) / rest if rest > 0 else 1.0
        # The period's own map, from 0 to its length after, then repeated.
        pieces, at, to = [(0.0, 0.0)], 0, 0.0
        for band in sorted(bands) + [(period, period)]:
            to += (band[0] - at) * slope
            pieces.append((band[0], to))
            to += band[1] - band[0] - taken.get(band, 0)
            pieces.append((band[1], to))
            at = band[1]
        length = period - saving
        pairs = []
        for k in range(repeats + 1):
            for a, b in pieces:
                pairs.append((low + k * period + a, low + k * length + b))
        unique = []
        for a, b in pairs:
            if not unique or a > unique[-1][0]:
                unique.append((a, b))
        return PiecewiseMap(unique)

    saving = 0
    f = built(0)
    while f(high) - f(low) > room:
        saving += 1
        f = built(saving)
        if saving >= period // 4:
            sys.exit("the drawing does not fit: it would lose a quarter of its height")
    # Centred between top and bottom.
    shift = top + (room - rounded(f(high) - f(low))) // 2 - rounded(f(low))
    return PiecewiseMap([(a, b + shift) for a, b in f.pairs])


def inside(box, rect):
    return rect[0] <= box[0] and rect[1] <= box[1] and box[2] <= rect[2] and box[3] <= rect[3]


def edges_of(records):
    """The y coordinates of the rules and box edges."""
    edges = set()
    for columns in records:
        if columns[0] == b"BXS" and len(columns) > 7:
            edges |= {number(columns[4]), number(columns[5])}
        elif columns[0] == b"LNS" and len(columns) > 6:
            edges |= {number(columns[3]), number(columns[5])}
    return sorted(edges)


def moved_line(columns, fx, fy, edges=()):
    kind = columns[0]
    columns = list(columns)
    if kind == b"TXT" and edges:
        # A caption a few points below a rule keeps its distance from it and its height, whatever
        # the rounding: closer, its letters would stand on the rule.
        top, bottom = number(columns[12]), number(columns[13])
        above = [e for e in edges if top - 4 <= e <= top]
        if above:
            anchor = above[-1]
            moved = rounded(fy(anchor)) + (top - anchor)
            columns[12], columns[13] = str(moved).encode(), str(moved + bottom - top).encode()
            for c in (14, 15):
                columns[c] = str(rounded(fx(number(columns[c])))).encode()
            return columns
    top_before = number(columns[BOXES[kind][0][0]])
    left_before = min(number(columns[c]) for c, axis in BOXES[kind] if axis == "x")
    # A field draws 4 points below its record's coordinates: it is moved where it draws, so that it
    # rounds as the box around it does.
    below = 4 if kind == b"FLD" else 0
    for c, axis in BOXES[kind]:
        if axis == "x":
            columns[c] = str(rounded(fx(number(columns[c])))).encode()
        else:
            columns[c] = str(rounded(fy(number(columns[c]) + below)) - below).encode()
    if kind == b"FLD":
        # A matrix's next rows and columns are as far from its first as the map puts them.
        for count, step, f, start in ((FLD_ROWS, FLD_ROW_STEP, fy, top_before + below),
                                      (FLD_COLUMNS, FLD_COLUMN_STEP, fx, left_before)):
            if number(columns[count]) > 1 and number(columns[step]) != 0:
                d = number(columns[step])
                columns[step] = str(rounded(f(start + d)) - rounded(f(start))).encode()
    return columns


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dx", type=int, default=0)
    parser.add_argument("--dy", type=int, default=0)
    parser.add_argument("--y")
    parser.add_argument("--fit-y")
    parser.add_argument("--keep", type=int, default=3)
    parser.add_argument("--period", type=int, default=0)
    parser.add_argument("--select")
    parser.add_argument("--text")
    parser.add_argument("--within")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    rect = lambda text: tuple(int(v) for v in text.split(","))
    select = rect(args.select) if args.select else None
    within = rect(args.within) if args.within else None
    pattern = re.compile(args.text.encode()) if args.text else None
    status = 0
    for path in args.files:
        with open(path, "rb") as f:
            data = f.read()
        ending = b"\r\n" if b"\r\n" in data else b"\n"
        lines = data.split(ending)
        records = [line.split(b"\t") for line in lines]
        chosen = []
        for columns in records:
            box = box_of(columns)
            ok = box is not None
            if ok and select:
                ok = inside(box, select)
            if ok and pattern:
                ok = columns[0] == b"TXT" and len(columns) > 26 and bool(pattern.search(columns[26]))
            chosen.append(ok)
        fx = PiecewiseMap([(0, args.dx)])
        if args.fit_y:
            top, bottom = (int(v) for v in args.fit_y.split(":"))
            fy = fit_map([c for c, ok in zip(records, chosen) if ok], top, bottom, args.keep, args.period)
            print("%s: --y %s" % (path, fy.text()))
        elif args.y:
            fy = parse_map(args.y)
        else:
            fy = PiecewiseMap([(0, args.dy)])
        out, outside = [], []
        edges = edges_of(records)
        for columns, ok in zip(records, chosen):
            if ok:
                columns = moved_line(columns, fx, fy, edges)
                if within and not inside(box_of(columns), within):
                    outside.append(b"\t".join(columns[:8]).decode("latin-1"))
            out.append(b"\t".join(columns))
        if outside:
            print("%s: %d elements outside %s, nothing written:" % (path, len(outside), args.within), file=sys.stderr)
            for line in outside[:10]:
                print("  " + line, file=sys.stderr)
            status = 1
            continue
        with open(path, "wb") as f:
            f.write(ending.join(out))
    return status


if __name__ == "__main__":
    sys.exit(main())
