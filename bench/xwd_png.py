#!/usr/bin/env python3
"""Turns an X window dump (xwd's output) of a 24-bit colour screen (TrueColor or DirectColor,
24 or 32 bits per pixel), as the virtual X server of the window benchmarks has, into a PNG: the benchmarks' screenshots of a played run,
which has no driver to take them.

Usage: xwd -root -silent | xwd_png.py OUT.png
"""
import struct
import sys
import zlib


def read_xwd(data):
    """(width, height, rows of RGB bytes) of a ZPixmap dump with 24 or 32 bits per pixel."""
    header_size, version, pixmap_format, depth, width, height = struct.unpack(">6I", data[:24])
    if version != 7 or pixmap_format != 2:
        sys.exit(f"not a ZPixmap dump of version 7 (version {version}, format {pixmap_format})")
    (byte_order, _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, visual_class,
     red_mask, green_mask, blue_mask) = struct.unpack(">10I", data[28:68])
    colormap_entries = struct.unpack(">I", data[76:80])[0]
    if bits_per_pixel not in (24, 32) or visual_class not in (4, 5) or depth not in (24, 32):
        sys.exit(f"only 24-bit colour pixels are read (bits {bits_per_pixel}, class {visual_class})")
    size = bits_per_pixel // 8
    start = header_size + 12 * colormap_entries
    shifts = [(mask & -mask).bit_length() - 1 for mask in (red_mask, green_mask, blue_mask)]
    order = "little" if byte_order == 0 else "big"
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + size * width]
        row = bytearray(3 * width)
        for x in range(width):
            p = int.from_bytes(line[size * x:size * x + size], order)
            row[3 * x] = (p >> shifts[0]) & 0xFF
            row[3 * x + 1] = (p >> shifts[1]) & 0xFF
            row[3 * x + 2] = (p >> shifts[2]) & 0xFF
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_png(sys.argv[1], *read_xwd(sys.stdin.buffer.read()))


if __name__ == "__main__":
    main()
