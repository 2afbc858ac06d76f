# Compares the tick labels of a block picture in a small pane with those of the same plot in a
# large one (tmux captures, plain text):  pane_labels.py SMALL LARGE
# A label is a word (the block glyphs blanked) that holds a digit. In both panes every label
# must read as one number, so that two words that touch ("0.0.0", "0.00k0.0") fail; and the
# labels of the small pane, read row by row from left to right, must be those of the large
# one in the same order, less at most the label where the axes meet on the row of horizontal
# labels, the one that gives way first. Exit 1 with the first difference.
import re
import sys

NUMBER = re.compile(r"-?[0-9]+(\.[0-9]+)?(E[-+][0-9]+)?k?")


def rows_of(path):
    with open(path, encoding="utf-8") as capture:
        text = capture.read()
    blanked = "".join(" " if "\u2580" <= ch <= "\u259f" else ch for ch in text)
    return [[word for word in line.split() if any(ch.isdigit() for ch in word)] for line in blanked.splitlines()]


def labels_of(path):
    rows = rows_of(path)
    for row in rows:
        for word in row:
            if not NUMBER.fullmatch(word):
                sys.exit(f"{path}: '{word}' is not one label (words touch) in a row of {row}")
    return rows


def main():
    small_rows, large_rows = labels_of(sys.argv[1]), labels_of(sys.argv[2])
    small = [word for row in small_rows for word in row]
    large = [word for row in large_rows for word in row]
    if len(large) < 6:
        sys.exit(f"only {len(large)} labels at the large size: {large}")
    horizontal = max(large_rows, key=len)
    origin = horizontal[0]
    at = large.index(origin, sum(len(row) for row in large_rows[:large_rows.index(horizontal)]))
    if small != large and small != large[:at] + large[at + 1:]:
        sys.exit(f"the small pane's labels {small} are not the large pane's {large} (less at most {origin!r})")
    print(f"{len(small)} labels of {len(large)}: {' '.join(small)}")


main()
