#!/usr/bin/env python3
"""Reads an 8-bit RGB, RGBA, grey or palette PNG without any imaging library.

  png_pixels.py info FILE            prints: WIDTHxHEIGHT CORNER_RGB COLOURS COMMONEST_RGB
  png_pixels.py compare A B LIMIT    exit 0 when the mean difference per channel is below LIMIT
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, chunks, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    assert depth == 8, "only 8-bit PNGs"
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    raw = zlib.decompress(chunks)
    stride = width * channels
    previous, rows = bytearray(stride), []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        row = []
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if colour_type == 3:
                row.append(palette[px[0]])
            elif channels <= 2:
                row.append((px[0], px[0], px[0]))
            else:
                row.append(tuple(px[:3]))
        rows.append(row)
    return width, height, rows


def main():
    if sys.argv[1] == "info":
        width, height, rows = read_png(sys.argv[2])
        counts = {}
        for row in rows:
            for p in row:
                counts[p] = counts.get(p, 0) + 1
        commonest = max(counts, key=counts.get)
        print("%dx%d %02x%02x%02x %d %02x%02x%02x" % ((width, height) + rows[0][0] + (len(counts),) + commonest))
        return 0
    if sys.argv[1] == "compare":
        wa, ha, a = read_png(sys.argv[2])
        wb, hb, b = read_png(sys.argv[3])
        if (wa, ha) != (wb, hb):
            print("sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb))
            return 1
        total = sum(abs(p - q) for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) for p, q in zip(pa, pb))
        mean = total / (wa * ha * 3)
        print("mean difference %.3f" % mean)
        return 0 if mean < float(sys.argv[4]) else 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
