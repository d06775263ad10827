#!/usr/bin/env python3
"""Writes the program-wide strip of a pressed attachment button and the
record editor's masking mark as 24-bit BMP files: simple shapes on a
face-coloured ground. The view's tool-button faces, the copy buttons and the
built-in type icons are rendered at build time by
app/res/icons/make_view_buttons.py and make_type_icons.py.

Run from the repository root: python3 app/res/view/make_view_bitmaps.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'icons'))
import make_type_icons as icons  # noqa: E402  (the one BMP writer)

FACE = (0xF0, 0xF0, 0xF0)
PRESSED = (0xD8, 0xD8, 0xD8)
INK = (0x30, 0x50, 0x90)
GREY = (0xA0, 0xA0, 0xA0)


def write_bmp(path, width, height, pixel):
    icons.write_bmp(path, width, height, [[pixel(x, y) for x in range(width)] for y in range(height)])


# Each glyph: a set of (x, y) cells on a 7 x 7 grid, drawn 2 pixels per cell.
GLYPHS = {
    'clip': ['..###..', '.#...#.', '.#.#.#.', '.#.#.#.', '.#.#.#.', '.#...#.', '..###..'],
}


# The program-wide button strip 1: the one 14 x 14 picture of a pressed
# attachment button. (Strip 0, the copy buttons, is rendered at build time
# by app/res/icons/make_view_buttons.py.)
COPY_KEY = (0xFF, 0x99, 0x33)


def attachment_pressed():
    def pixel(x, y):
        if x < 1 or y < 1:
            return (0xEB, 0xEB, 0xEC)
        cx, cy = x - 1, y - 1
        if cx in (0, 13) or cy in (0, 13):
            return GREY
        gx, gy = cx - 4, cy - 4
        if 0 <= gx < 7 and 0 <= gy < 7 and GLYPHS['clip'][gy][gx] == '#':
            return INK
        return PRESSED

    write_bmp(os.path.join(HERE, 'attachment_pressed.bmp'), 15, 15, pixel)


attachment_pressed()


# The record editor's masking mark: cell 0 (12 x 13, at 1, 1) of a 40 x 36
# strip on the key 0x3399FF, a small padlock beside each masked field.
MASK_MARK = [
    '....####....',
    '...#....#...',
    '..#......#..',
    '..#......#..',
    '..#......#..',
    '.##########.',
    '.#oooooooo#.',
    '.#ooo##ooo#.',
    '.#ooo##ooo#.',
    '.#oooo#ooo#.',
    '.#oooooooo#.',
    '.##########.',
    '............',
]
GOLD = (0xE0, 0xB0, 0x30)


def mask_mark():
    def pixel(x, y):
        cx, cy = x - 1, y - 1
        if 0 <= cx < 12 and 0 <= cy < 13:
            c = MASK_MARK[cy][cx]
            if c == '#':
                return (0x50, 0x40, 0x10)
            if c == 'o':
                return GOLD
        return COPY_KEY

    write_bmp(os.path.join(HERE, 'mask_mark.bmp'), 40, 36, pixel)


mask_mark()
