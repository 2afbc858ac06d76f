# Checks the words of a block picture in a tmux pane capture (plain text, from stdin).
#   across:TEXT        TEXT on one row, as a whole word
#   down:TEXT          TEXT one character a row, down one column
#   row:A,B,C          the words A, B, C on one row, left to right
#   rows:A,B,C         the words A, B, C on rows further and further down
# Exit 1 with the first word not found as asked.
import sys


def find_across(lines, word):
    for r, line in enumerate(lines):
        at = line.find(word)
        while at >= 0:
            before = line[at - 1] if at > 0 else " "
            after = line[at + len(word)] if at + len(word) < len(line) else " "
            if not before.isascii() or before == " ":
                if not after.isascii() or after == " ":
                    return r, at
            at = line.find(word, at + 1)
    return None


def find_down(lines, word):
    width = max((len(line) for line in lines), default=0)
    for c in range(width):
        column = "".join(line[c] if c < len(line) else " " for line in lines)
        at = column.find(word)
        if at >= 0:
            return at, c
    return None


def main():
    lines = sys.stdin.read().splitlines()
    for check in sys.argv[1:]:
        kind, _, words = check.partition(":")
        if kind == "across" and find_across(lines, words) is None:
            sys.exit(f"not on a row: {words!r}")
        if kind == "down" and find_down(lines, words) is None:
            sys.exit(f"not down a column: {words!r}")
        if kind in ("row", "rows"):
            previous = None
            for word in words.split(","):
                found = find_across(lines, word)
                if found is None:
                    sys.exit(f"not shown: {word!r}")
                if previous is not None:
                    in_order = (found[0] == previous[0] and found[1] > previous[1]) if kind == "row" \
                        else found[0] > previous[0]
                    if not in_order:
                        sys.exit(f"out of order: {word!r} at {found} after {previous}")
                previous = found


main()
