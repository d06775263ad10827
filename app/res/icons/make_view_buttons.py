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

Every face the program loads as a bitmap, and every bitmap of the tool bar
kept in the tool bar's folder, also gets its large twin in large/: the same
face drawn twice as large (the pictures rendered at twice their size, the
kept bitmaps' pixels doubled), from which the program scales its faces to a
larger text size than 100 %.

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


def view_face(picture, ground, shift, change=None, scale=1):
    width, height = 28 * scale, 24 * scale
    pixels = [[FRAME if min(x, width - 1 - x, y, height - 1 - y) < scale else ground for x in range(width)]
              for y in range(height)]
    lay(pixels, picture, (6 + shift) * scale, (4 + shift) * scale, ground, change)
    return pixels


def doubled(rows):
    """Each pixel as two by two."""
    return [[pixel for pixel in row for _ in range(2)] for row in rows for _ in range(2)]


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


def options_face(lock, picture, down, scale=1):
    """The Lock face's frame (its outer rows and columns) around the picture
    on its ground; lock is the Lock face at the same scale."""
    height, width = len(lock), len(lock[0])
    ground = lock[height // 2][2 * scale]
    pixels = [[lock[y][x] if min(x, width - 1 - x, y, height - 1 - y) < scale else ground for x in range(width)]
              for y in range(height)]
    size = len(picture)
    lay(pixels, picture, (width - size) // 2 + down * scale, (height - size) // 2 + down * scale, ground)
    return pixels


def hint_text(scratch, width, height, scale=1):
    """"Search" in grey, as RGBA rows of width x height (at the scale)."""
    svg = os.path.join(scratch, 'hint-%d.svg' % scale)
    png = os.path.join(scratch, 'hint-%d.png' % scale)
    with open(svg, 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
                '<text x="0" y="%d" font-family="Liberation Sans" font-size="%dpx" fill="#%02x%02x%02x">Search</text>'
                '</svg>' % (width * scale, height * scale, (height - 3) * scale, 11 * scale, HINT[0], HINT[1],
                            HINT[2]))
    subprocess.run(['rsvg-convert', '-w', str(width * scale), '-h', str(height * scale), '-o', png, svg],
                   check=True)
    return icons.read_png(png)


def search_face(full, magnifier, text, scale=1):
    """The face of a box holding text without its clear button (109, 3) to
    (126, 18), which an empty box does not offer, and with the magnifier and
    the hint in its text area (2, 3) to (108, 18); full is the face with
    text at the same scale."""
    pixels = [list(row) for row in full]
    white = (0xFF, 0xFF, 0xFF)
    for y in range(3 * scale, 18 * scale):
        for x in range(2 * scale, 108 * scale):
            pixels[y][x] = white
        for x in range(109 * scale, 126 * scale):
            pixels[y][x] = pixels[y][108 * scale]
    lay(pixels, magnifier, 4 * scale, 4 * scale, white)
    lay(pixels, text, 19 * scale, 3 * scale, white)
    return pixels


# The tool bar's own bitmaps, kept in its folder, whose pixels are doubled
# for their large twins.
KEPT = ['lock', 'lock_down', 'view_list', 'view_list_disabled', 'view_panel', 'view_panel_disabled', 'view_tree',
        'view_tree_disabled', 'search_text', 'search_text_alt']


def write_face(output, name, rows):
    icons.write_bmp(os.path.join(output, name + '.bmp'), len(rows[0]), len(rows), rows)


def main():
    output, toolbar = sys.argv[1], sys.argv[2]
    large = os.path.join(output, 'large')
    os.makedirs(large, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        renderer = commands.Renderer(scratch)
        for name, source, overlay, disabled in VIEW_BUTTONS:
            for folder, scale in ((output, 1), (large, 2)):
                picture = renderer.picture(source, overlay, 16 * scale)
                write_face(folder, name, view_face(picture, FACE, 0, None, scale))
                write_face(folder, name + '_down', view_face(picture, PRESSED, 1, None, scale))
                if disabled:
                    write_face(folder, name + '_disabled', view_face(picture, FACE, 0, greyed, scale))
        write_face(output, 'copy_buttons', copy_strip(renderer.picture(COPY, None, 9)))
        kept = {name: read_bmp(os.path.join(toolbar, name + '.bmp')) for name in KEPT}
        for name, rows in kept.items():
            write_face(large, name, doubled(rows))
        for folder, scale in ((output, 1), (large, 2)):
            options = renderer.picture(OPTIONS, None, 16 * scale)
            for name, lock, down in (('options', 'lock', 0), ('options_down', 'lock_down', 1)):
                frame = kept[lock] if scale == 1 else doubled(kept[lock])
                write_face(folder, name, options_face(frame, options, down, scale))
            magnifier = renderer.picture(MAGNIFIER, None, 13 * scale)
            text = hint_text(scratch, 80, 15, scale)
            for name, full in (('search_empty', 'search_text'), ('search_empty_alt', 'search_text_alt')):
                face = kept[full] if scale == 1 else doubled(kept[full])
                write_face(folder, name, search_face(face, magnifier, text, scale))
    return 0


if __name__ == '__main__':
    sys.exit(main())
