#!/usr/bin/env python3
"""Renders the faces of the main view's tool buttons and of the tool bar's
Options button and empty search box from the same icon sets as the type
icons (see SOURCES.md here):

- each view tool button 28 x 24: a grey frame round the face colour, the
  16 x 16 picture in the middle; pressed on a darker face and one pixel
  lower and to the right; disabled in pale grey;
- the Options button 24 x 20 in the Lock button's raised and sunken frame;
- the details pane's copy buttons: four cells of 12 x 13 (normal, pressed,
  hot, disabled) across a 54 x 16 strip on its colour key 0x3399FF, each
  the copy picture at 9 x 9 on the face colour;
- the search box's two empty faces 142 x 20: the frame and drop-down arrow
  of its faces with text, a magnifier and the hint "Search" in grey, in
  Liberation Sans (fonts-liberation).

usage: make_view_buttons.py <output folder> <folder of the tool bar's bitmaps>
"""
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_command_images as commands  # noqa: E402  (the renderer with overlays)
import make_type_icons as icons  # noqa: E402  (reading and writing pictures)

FACE = (0xF0, 0xF0, 0xF0)
PRESSED = (0xD8, 0xD8, 0xD8)
FRAME = (0xA0, 0xA0, 0xA0)
HINT = (0x80, 0x80, 0x80)

ATTACHMENT = commands.ATTACHMENT
# The view's tool buttons: file name, picture, overlay, with a disabled face.
VIEW_BUTTONS = [
    ('show_details', ('glyph', 'columns', '#3465a4', '#204a87'), None, False),
    ('duplicate', ('tango', 'actions/edit-copy'), None, False),
    ('new_item', ('tango', 'actions/document-new'), None, False),
    ('new_type', ('tango', 'actions/folder-new'), None, False),
    ('edit_item', ('tango', 'apps/accessories-text-editor'), None, False),
    ('delete_item', ('tango', 'places/user-trash'), None, False),
    ('mask', ('glyph', 'eye-slash', '#555753', '#2e3436'), None, False),
    ('email', ('tango', 'actions/mail-message-new'), None, False),
    ('auto_fill', ('tango', 'actions/go-jump'), None, True),
    ('print_record', commands.PRINT, None, True),
    ('add_attachment', ATTACHMENT, commands.ADD, True),
    ('delete_attachment', ATTACHMENT, commands.REMOVE, True),
]
OPTIONS = ('tango', 'categories/preferences-system')
COPY = ('glyph', 'clone', '#3465a4', '#204a87')
COPY_KEY = (0xFF, 0x99, 0x33)
MAGNIFIER = ('glyph', 'search', '#888a85', '#888a85')


def blend(rgba, ground):
    r, g, b, a = rgba
    return tuple((c * a + k * (255 - a)) // 255 for c, k in zip((r, g, b), ground))


def greyed(rgba):
    """A disabled picture: its lightness only, pale and half seen."""
    r, g, b, a = rgba
    grey = 128 + (r * 30 + g * 59 + b * 11) // 100 // 2
    return (grey, grey, grey, a // 2)


def lay(pixels, picture, left, top, ground, change=None):
    for y, row in enumerate(picture):
        for x, rgba in enumerate(row):
            if change:
                rgba = change(rgba)
            pixels[top + y][left + x] = blend(rgba, ground)


def view_face(picture, ground, shift, change=None):
    pixels = [[FRAME if x in (0, 27) or y in (0, 23) else ground for x in range(28)] for y in range(24)]
    lay(pixels, picture, 6 + shift, 4 + shift, ground, change)
    return pixels


def copy_strip(picture):
    """Cell n at (1 + 13 n, 1): its outer ring the key, inside it the face
    (darker when pressed) with the picture from (1, 1), greyed when
    disabled."""
    pixels = [[COPY_KEY] * 54 for _ in range(16)]
    for state in range(4):
        left, ground = 1 + 13 * state, PRESSED if state == 1 else FACE
        for y in range(2, 13):
            for x in range(left + 1, left + 11):
                pixels[y][x] = ground
        lay(pixels, picture, left + 1, 2, ground, greyed if state == 3 else None)
    return pixels


def read_bmp(path):
    """Rows of (r, g, b) of a bottom-up 24-bit BMP."""
    with open(path, 'rb') as f:
        data = f.read()
    offset = struct.unpack('<I', data[10:14])[0]
    width, height = struct.unpack('<ii', data[18:26])
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        base = offset + (height - 1 - y) * stride
        rows.append([tuple(data[base + x * 3:base + x * 3 + 3][::-1]) for x in range(width)])
    return rows


def options_face(lock, picture, down):
    """The Lock face's frame (the outer two rows and columns) around the
    picture on its ground."""
    height, width = len(lock), len(lock[0])
    ground = lock[height // 2][2]
    pixels = [[lock[y][x] if x in (0, width - 1) or y in (0, height - 1) else ground for x in range(width)]
              for y in range(height)]
    size = len(picture)
    lay(pixels, picture, (width - size) // 2 + down, (height - size) // 2 + down, ground)
    return pixels


def hint_text(scratch, width, height):
    """"Search" in grey, as RGBA rows of width x height."""
    svg = os.path.join(scratch, 'hint.svg')
    png = os.path.join(scratch, 'hint.png')
    with open(svg, 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
                '<text x="0" y="%d" font-family="Liberation Sans" font-size="11px" fill="#%02x%02x%02x">Search</text>'
                '</svg>' % (width, height, height - 3, HINT[0], HINT[1], HINT[2]))
    subprocess.run(['rsvg-convert', '-w', str(width), '-h', str(height), '-o', png, svg], check=True)
    return icons.read_png(png)


def search_face(full, magnifier, text):
    """The face of a box holding text without its clear button (109, 3) to
    (126, 18), which an empty box does not offer, and with the magnifier and
    the hint in its text area (2, 3) to (108, 18)."""
    pixels = [list(row) for row in full]
    white = (0xFF, 0xFF, 0xFF)
    for y in range(3, 18):
        for x in range(2, 108):
            pixels[y][x] = white
        for x in range(109, 126):
            pixels[y][x] = pixels[y][108]
    lay(pixels, magnifier, 4, 4, white)
    lay(pixels, text, 19, 3, white)
    return pixels


def main():
    output, toolbar = sys.argv[1], sys.argv[2]
    os.makedirs(output, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        renderer = commands.Renderer(scratch)
        for name, source, overlay, disabled in VIEW_BUTTONS:
            picture = renderer.picture(source, overlay, 16)
            icons.write_bmp(os.path.join(output, name + '.bmp'), 28, 24, view_face(picture, FACE, 0))
            icons.write_bmp(os.path.join(output, name + '_down.bmp'), 28, 24, view_face(picture, PRESSED, 1))
            if disabled:
                icons.write_bmp(os.path.join(output, name + '_disabled.bmp'), 28, 24,
                                view_face(picture, FACE, 0, greyed))
        icons.write_bmp(os.path.join(output, 'copy_buttons.bmp'), 54, 16, copy_strip(renderer.picture(COPY, None, 9)))
        options = renderer.picture(OPTIONS, None, 16)
        for name, lock, down in (('options', 'lock.bmp', 0), ('options_down', 'lock_down.bmp', 1)):
            frame = read_bmp(os.path.join(toolbar, lock))
            icons.write_bmp(os.path.join(output, name + '.bmp'), len(frame[0]), len(frame),
                            options_face(frame, options, down))
        magnifier = renderer.picture(MAGNIFIER, None, 13)
        text = hint_text(scratch, 80, 15)
        for name, full in (('search_empty', 'search_text'), ('search_empty_alt', 'search_text_alt')):
            face = search_face(read_bmp(os.path.join(toolbar, full + '.bmp')), magnifier, text)
            icons.write_bmp(os.path.join(output, name + '.bmp'), len(face[0]), len(face), face)
    return 0


if __name__ == '__main__':
    sys.exit(main())
