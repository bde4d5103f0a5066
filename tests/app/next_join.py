#!/usr/bin/env python3
"""The next join to make by hand: reads zodu-tool play's last state line on
stdin and the cut's cut.json (argument), picks the lowest loose piece with a
grid neighbour in piece 0's group, and prints the drag that takes that group
by piece 0 to the loose piece's true place against it: "FROM_X FROM_Y TO_X
TO_Y" (board pixels). The group is dragged, not the loose piece, because the
group, dropped last, lies on top of whatever it covers. Prints nothing when
every piece is in piece 0's group."""
import json
import sys

state = json.loads(sys.stdin.read().strip().splitlines()[-1])
cut = json.load(open(sys.argv[1]))
columns = cut["Columns"]
homes = {p["Index"]: (p["HomeX"], p["HomeY"]) for p in cut["pieces"]}
pieces = {p["Index"]: p for p in state["pieces"]}
group = pieces[0]["Group"]


def neighbours(k):
    row, col = divmod(k, columns)
    if col > 0:
        yield k - 1
    if col + 1 < columns:
        yield k + 1
    yield k - columns
    yield k + columns


board_w = state["BoardWidth"]
board_h = state["BoardHeight"]
members = [q for q in pieces.values() if q["Group"] == group]
group_left = min(q["Left"] for q in members)
group_top = min(q["Top"] for q in members)
group_right = max(q["Left"] + q["Width"] for q in members)
group_bottom = max(q["Top"] + q["Height"] for q in members)
zero = pieces[0]


def centre(q):
    return q["Left"] + q["Width"] // 2, q["Top"] + q["Height"] // 2


def covered(x, y):
    return any(q["Left"] <= x < q["Left"] + q["Width"] and q["Top"] <= y < q["Top"] + q["Height"]
               for q in members)


for k in sorted(pieces):
    p = pieces[k]
    if p["Group"] == group:
        continue
    if not any(n in pieces and pieces[n]["Group"] == group for n in neighbours(k)):
        continue
    # Piece 0 where it lies true to piece k, a couple of pixels off, well
    # inside the snapping distance; the whole group must stay on the board.
    dx = p["Left"] - homes[k][0] + homes[0][0] + 2 - zero["Left"]
    dy = p["Top"] - homes[k][1] + homes[0][1] + 1 - zero["Top"]
    if (group_left + dx >= 0 and group_top + dy >= 0 and group_right + dx <= board_w
            and group_bottom + dy <= board_h):
        x, y = centre(zero)
        print(x, y, x + dx, y + dy)
        break
    # Else piece k to the group, when nothing of the group lies over its middle.
    x, y = centre(p)
    if not covered(x, y):
        print(x, y, x - dx, y - dy)
        break
