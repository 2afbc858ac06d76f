# Compares two tmux pane captures (capture-pane -e) cell by cell, by what each cell shows:
# its character and its colours (the background alone for a blank, reverse video applied).
#   pane_cells.py SHOWN EXPECTED [colours|glyphs]
# The words of SHOWN (characters that are neither blocks nor blanks) are left out, with the
# cells around each one: a word drawn as pixels in EXPECTED may reach into the next cell and
# the next row. With "glyphs", only the characters are compared.
# Prints the number of rows that differ; each differing row, both ways, on stderr.
import re
import sys

BLOCKS = set("▘▝▖▗▚▞▛▜▙▟▀▄▌▐█")
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
PLAIN = {"fg": "default fg", "bg": "default bg", "reverse": False, "styles": frozenset()}
# The parameters that end a style (bold and faint end together).
STYLE_ENDS = {22: {1, 2}, 23: {3}, 24: {4}, 25: {5, 6}, 28: {8}, 29: {9}}


def extended_colour(parameters, at, state, key):
    """Sets an extended colour (38;5;N or 38;2;R;G;B); returns where its parameters end."""
    if at + 1 < len(parameters) and parameters[at + 1] == "5":
        state[key] = "256:" + ":".join(parameters[at + 2:at + 3])
        return at + 3
    state[key] = "rgb:" + ":".join(parameters[at + 2:at + 5])
    return at + 5


def apply_sgr(parameters, state):
    at = 0
    while at < len(parameters):
        p = int(parameters[at] or 0)
        if p == 0:
            state.update(PLAIN)
        elif 30 <= p <= 37 or 90 <= p <= 97:
            state["fg"] = str(p - 30 if p < 90 else p - 90 + 8)
        elif 40 <= p <= 47 or 100 <= p <= 107:
            state["bg"] = str(p - 40 if p < 100 else p - 100 + 8)
        elif p == 39:
            state["fg"] = PLAIN["fg"]
        elif p == 49:
            state["bg"] = PLAIN["bg"]
        elif p in (38, 48):
            at = extended_colour(parameters, at, state, "fg" if p == 38 else "bg")
            continue
        elif p in (7, 27):
            state["reverse"] = p == 7
        elif 1 <= p <= 9:
            state["styles"] = state["styles"] | {p}
        elif p in STYLE_ENDS:
            state["styles"] = state["styles"] - STYLE_ENDS[p]
        at += 1


def looks(character, state):
    fg, bg = state["fg"], state["bg"]
    if state["reverse"]:
        fg, bg = bg, fg
    return (character, bg, state["styles"]) if character == " " else (character, fg, bg, state["styles"])


def cells_of(path):
    """Each row of the capture as a list of (character, looks)."""
    rows = []
    state = dict(PLAIN)  # tmux carries the colours from one row of a capture to the next
    with open(path, encoding="utf-8") as capture:
        for line in capture.read().split("\n"):
            row, at = [], 0
            while at < len(line):
                sgr = SGR.match(line, at)
                if sgr:
                    apply_sgr(sgr.group(1).replace(":", ";").split(";"), state)
                    at = sgr.end()
                    continue
                row.append((line[at], looks(line[at], state)))
                at += 1
            rows.append(row)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def cell(rows, r, c):
    if r < len(rows) and c < len(rows[r]):
        return rows[r][c]
    return (" ", looks(" ", PLAIN))


def row_text(rows, r):
    return "".join(character for character, _ in rows[r]) if r < len(rows) else ""


def word_surroundings(rows):
    """The cells of the words and every cell next to one, as (row, column)."""
    left_out = set()
    for r, row in enumerate(rows):
        for c, (character, _) in enumerate(row):
            if character != " " and character not in BLOCKS:
                left_out.update((r + dr, c + dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1))
    return left_out


def main():
    shown, expected = cells_of(sys.argv[1]), cells_of(sys.argv[2])
    glyphs_only = len(sys.argv) > 3 and sys.argv[3] == "glyphs"
    left_out = word_surroundings(shown)
    width = max((len(row) for row in shown + expected), default=0)
    differing = 0
    for r in range(max(len(shown), len(expected))):
        columns = []
        for c in range(width):
            if (r, c) in left_out:
                continue
            a, b = cell(shown, r, c), cell(expected, r, c)
            if (a[0] != b[0]) if glyphs_only else (a[1] != b[1]):
                columns.append(c)
        if columns:
            differing += 1
            print(f"row {r + 1} differs in columns {[c + 1 for c in columns]}:\n  shown    {row_text(shown, r)}\n"
                  f"  expected {row_text(expected, r)}", file=sys.stderr)
    print(differing)


main()
