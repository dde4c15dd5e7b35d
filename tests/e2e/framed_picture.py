"""Checks that a picture of a window taken by the wizard driver shows the window's frame and
caption, as a window manager or Wine's virtual desktop draws them. Where nothing draws them
(Xvfb alone) the picture's top rows, where the caption belongs, and its edges, where the frame
belongs, are black. Prints each part that is mostly black and exits 1 when there is one.

    python3 framed_picture.py PICTURE.bmp
"""
import sys

from bitmap import read_rows

# Fewer rows than any caption bar with the frame above it.
CAPTION_ROWS = 12


def main(path):
    width, rows = read_rows(path)
    black = b'\0\0\0'

    def across(row):
        return [row[i:i + 3] for i in range(0, width * 3, 3)]

    def down(column):
        return [row[column * 3:column * 3 + 3] for row in rows]

    parts = {
        'caption': [pixel for row in rows[:CAPTION_ROWS] for pixel in across(row)],
        'left edge': down(0),
        'right edge': down(width - 1),
        'bottom edge': across(rows[-1]),
    }
    unframed = [name for name, part in parts.items() if part.count(black) * 2 > len(part)]
    for name in unframed:
        print(f'the {name} of the picture is black')
    return 1 if unframed else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
