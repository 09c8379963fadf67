#!/usr/bin/env python3
"""Draws the three module pictures of the controller drawing as small GIF files.

Run once when a picture changes; the GIF files are kept next to this script and
copied into the program folder by the build. Needs nothing but Python 3.
"""
import struct
import sys
from pathlib import Path

W, H = 24, 104


def hex_rgb(text):
    text = text.lstrip('#')
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class Canvas:
    def __init__(self, background):
        self.palette = []
        self.pixels = [[self.colour(background)] * W for _ in range(H)]

    def colour(self, text):
        rgb = hex_rgb(text)
        if rgb not in self.palette:
            self.palette.append(rgb)
        return self.palette.index(rgb)

    def rect(self, x0, y0, x1, y1, fill):
        c = self.colour(fill)
        for y in range(max(0, y0), min(H, y1 + 1)):
            for x in range(max(0, x0), min(W, x1 + 1)):
                self.pixels[y][x] = c

    def circle(self, cx, cy, r, fill):
        c = self.colour(fill)
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if 0 <= x < W and 0 <= y < H and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.pixels[y][x] = c

    def gif(self):
        assert len(self.palette) <= 16
        palette = self.palette + [(0, 0, 0)] * (16 - len(self.palette))
        out = bytearray(b'GIF89a')
        out += struct.pack('<HHBBB', W, H, 0xF3, 0, 0)  # global table, 16 colours
        for rgb in palette:
            out += bytes(rgb)
        out += b'\x2c' + struct.pack('<HHHHB', 0, 0, W, H, 0)
        out += bytes([4])  # LZW minimum code size
        # Every pixel is its own 5-bit code; a clear code every few pixels
        # keeps the code width fixed, so no compression is needed.
        codes = []
        flat = [p for row in self.pixels for p in row]
        for i in range(0, len(flat), 10):
            codes.append(16)
            codes.extend(flat[i:i + 10])
        codes.append(17)
        bits, nbits, data = 0, 0, bytearray()
        for code in codes:
            bits |= code << nbits
            nbits += 5
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            out += bytes([len(chunk)]) + chunk
        out += b'\x00\x3b'
        return bytes(out)


def frame(canvas, edge, face, head):
    canvas.rect(0, 0, W - 1, H - 1, edge)
    canvas.rect(1, 1, W - 2, H - 2, face)
    canvas.rect(3, 4, W - 4, 11, head)


def io_module():
    c = Canvas('#e8eaed')
    frame(c, '#8a919b', '#e8eaed', '#2b2f36')
    for x, colour in ((4, '#1fa84a'), (10, '#e0a020'), (16, '#1fa84a')):
        c.rect(x, 15, x + 3, 17, colour)
    c.rect(4, 22, 19, 62, '#40464f')
    for y in range(24, 60, 7):
        c.rect(6, y, 17, y + 3, '#c9ccd1')
    c.rect(4, 68, 19, 98, '#2b2f36')
    for y in (70, 78, 86):
        c.rect(6, y, 17, y + 4, '#7d848e')
    return c


def mcu_module():
    c = Canvas('#dde6f3')
    frame(c, '#6f86a8', '#dde6f3', '#1d3d6e')
    for x, colour in ((4, '#1fa84a'), (10, '#1fa84a'), (16, '#d03030')):
        c.rect(x, 17, x + 3, 19, colour)
    for y in (28, 52):
        c.rect(4, y, 19, y + 16, '#3a3f47')
        c.rect(7, y + 3, 16, y + 6, '#c0b060')
    c.rect(6, 80, 17, 96, '#8a94a3')
    return c


def power_module():
    c = Canvas('#efe4d6')
    frame(c, '#a88a64', '#efe4d6', '#6e4a1d')
    c.rect(9, 18, 14, 21, '#1fa84a')
    c.rect(4, 30, 19, 90, '#30343a')
    for y in (40, 56, 72):
        c.circle(11, y, 4, '#b8bcc2')
    return c


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    for name, draw in (('Module_Front.gif', io_module), ('Module_MCU.gif', mcu_module),
                       ('Module_PWM.gif', power_module)):
        (folder / name).write_bytes(draw().gif())


if __name__ == '__main__':
    main()
