#!/usr/bin/env python3
"""Makes one image of the annotated corpus with the zint encoder.

    make_annotated_image.py FOLDER NAME "ZINT ARGUMENTS" SYMBOLOGY=DATA [SYMBOLOGY=DATA ...]

zint draws the code; this script places it on a white gray-scale frame (640 x 480
unless --frame WxH says otherwise), writes FOLDER/NAME.png and the annotation
FOLDER/NAME.kv_prop with one expected code per SYMBOLOGY=DATA, in the order given.
With --raw the frame is written as raw bytes, FOLDER/frames/NAME.binary, described
by FOLDER/frames/NAME.properties; the descriptions stay out of the folder itself,
where they would read as annotations.
Each code's quadrilateral is the box of its bars; with two codes (a code and its
add-on) the bars are split at their widest gap. Standard library only.
"""

import argparse
import json
import os
import shlex
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png_gray(path):
    """Rows of 0..255 values of an 8-bit-or-less gray or palette PNG, as zint writes them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [sum(body[i:i + 3]) // 3 for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if colour not in (0, 3) or depth > 8 or interlace:
        sys.exit(f"{path}: only non-interlaced gray or palette PNGs of up to 8 bits")
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        bpp = 1
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        previous = line
        values = []
        for x in range(width):
            bit = x * depth
            value = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
            values.append(palette[value] if colour == 3 else value * 255 // ((1 << depth) - 1))
        rows.append(values)
    return rows


def write_png_gray(path, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def bar_boxes(rows, count):
    """count boxes (x0, y0, x1, y1), inclusive, of the dark pixels, split at the widest gaps."""
    dark_columns = [x for x in range(len(rows[0])) if any(row[x] < 128 for row in rows)]
    gaps = sorted(range(1, len(dark_columns)), key=lambda i: dark_columns[i] - dark_columns[i - 1])
    cuts = sorted(gaps[len(gaps) - (count - 1):]) if count > 1 else []
    groups, start = [], 0
    for cut in cuts + [len(dark_columns)]:
        groups.append(dark_columns[start:cut])
        start = cut
    boxes = []
    for columns in groups:
        ys = [y for y, row in enumerate(rows) if any(row[x] < 128 for x in columns)]
        boxes.append((columns[0], ys[0], columns[-1], ys[-1]))
    return boxes


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("name")
    parser.add_argument("zint", help="arguments of zint, such as '-b EANX -d 590123412345'")
    parser.add_argument("codes", nargs="+", help="SYMBOLOGY=DATA of each expected code")
    parser.add_argument("--frame", default="640x480")
    parser.add_argument("--raw", action="store_true", help="raw bytes and their description instead of a PNG")
    args = parser.parse_args()

    frame_width, frame_height = (int(v) for v in args.frame.split("x"))
    with tempfile.TemporaryDirectory() as scratch:
        drawn = os.path.join(scratch, "code.png")
        subprocess.run(["zint", "--notext", "-o", drawn] + shlex.split(args.zint), check=True)
        code = read_png_gray(drawn)
    height, width = len(code), len(code[0])
    if width > frame_width or height > frame_height:
        sys.exit(f"the code ({width} x {height}) does not fit the frame")
    left, top = (frame_width - width) // 2, (frame_height - height) // 2
    frame = [[255] * frame_width for _ in range(frame_height)]
    for y, row in enumerate(code):
        frame[top + y][left:left + width] = row
    if args.raw:
        image_name = "frames/" + args.name + ".binary"
        os.makedirs(os.path.join(args.folder, "frames"), exist_ok=True)
        with open(os.path.join(args.folder, image_name), "wb") as f:
            f.write(b"".join(bytes(row) for row in frame))
        description = {"image": {"format": "gray", "width": frame_width, "height": frame_height,
                                 "memorySize": frame_width * frame_height, "yOffset": 0,
                                 "yRowBytes": frame_width}}
        with open(os.path.join(args.folder, "frames", args.name + ".properties"), "w") as f:
            json.dump(description, f, indent=2)
            f.write("\n")
    else:
        image_name = args.name + ".png"
        os.makedirs(args.folder, exist_ok=True)
        write_png_gray(os.path.join(args.folder, image_name), frame)

    codes = []
    for text, (x0, y0, x1, y1) in zip(args.codes, bar_boxes(frame, len(args.codes))):
        symbology, data = text.split("=", 1)
        corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
        codes.append({"data": data, "symbology": symbology,
                      "quadrilaterals": [[{"x": x, "y": y} for x, y in corners]]})
    annotation = {
        "image": {"name": image_name, "width": frame_width, "height": frame_height},
        "model": "iphone5",
        "camera": "back",
        "orientation": "landscapeRight",
        "uuid": "zint " + args.zint,
        "barcodes": codes,
    }
    with open(os.path.join(args.folder, args.name + ".kv_prop"), "w") as f:
        json.dump(annotation, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
