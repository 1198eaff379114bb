"""Makes Keepwrite's pictures: the icons, the logo of the main window's band
(bitmap 120), the About picture (bitmap 124) and the busy strip (bitmap 126).
Usage: makepictures.py [output folder]; by default the folder of this script."""

import os
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources

from raster import Canvas, box_sdf, polygon_sdf, vertical_gradient, write_bmp, write_ico
from emblem import BUSY_AREA, draw_emblem, written_for_frame
from icons import ICONS, app_icon, associated_icon, plus_icon
from strokefont import draw_text, text_width

BAND = (192, 192, 192)  # the band brush of the main window
INK = (22, 40, 88)
SHADE = (128, 128, 128)

BUSY_FRAMES = 9
BUSY_FRAME_WIDTH = 20


def emblem_canvas(written):
    c = Canvas(60, 60, BAND)
    draw_emblem(c, written=written)
    return c


def logo():
    """410 by 60 on the band's grey, with the emblem at the left."""
    c = Canvas(410, 60, BAND)
    c.paste(emblem_canvas(None), 0, 0)
    x = 66
    for dx, dy, paint, alpha in ((1, 1, (255, 255, 255), 0.9),
                                 (0, 0, vertical_gradient(12, 38, (40, 78, 160), (16, 32, 84)), 1.0)):
        draw_text(c, "Keepwrite", x + dx, 39 + dy, 25, 3.6, paint, spacing=2.2, opacity=alpha)
    end = x + text_width("Keepwrite", 25, 2.2) + 4
    # An etched rule between the name and the motto.
    rx = int(end + 10)
    c.fill(box_sdf(rx, 13, rx + 1, 47), (rx, 13, rx + 1, 47), SHADE)
    c.fill(box_sdf(rx + 1, 13, rx + 2, 47), (rx + 1, 13, rx + 2, 47), (255, 255, 255))
    tx = rx + 11
    for text, base in (("Every saved version", 27), ("kept for you, quietly.", 41)):
        draw_text(c, text, tx + 0.6, base + 0.6, 8.5, 1.25, (236, 236, 236), spacing=2.4)
        draw_text(c, text, tx, base, 8.5, 1.25, (48, 56, 80), spacing=2.4)
    return c


def busy_strip():
    """Nine 20 by 12 frames cut from the emblem as each frame draws it."""
    x, y, w, h = BUSY_AREA
    strip = Canvas(BUSY_FRAMES * BUSY_FRAME_WIDTH, h, BAND)
    for frame in range(BUSY_FRAMES):
        strip.paste(emblem_canvas(written_for_frame(frame, BUSY_FRAMES)).crop(x, y, w, h), frame * w, 0)
    return strip


def feature(c, icon, x, y, title, text):
    c.paste(icon(32), x, y)
    draw_text(c, title, x + 46, y + 12, 9.5, 1.7, INK, spacing=2.3)
    draw_text(c, text, x + 46, y + 28, 8, 1.2, (80, 88, 108), spacing=2.5)


def about():
    """546 by 394: a blue header with the emblem and name, a light body."""
    w, h, head = 546, 394, 158
    c = Canvas(w, h, (247, 248, 251))
    c.fill(box_sdf(0, 0, w, head), (0, 0, w, head), vertical_gradient(0, head, (30, 66, 140), (12, 30, 78)))
    # Broad soft rays across the header.
    for x0, alpha in ((250, 0.06), (330, 0.05), (420, 0.04)):
        ray = polygon_sdf([(x0, 0), (x0 + 60, 0), (x0 - 40, head), (x0 - 100, head)])
        c.fill(ray, (x0 - 100, 0, x0 + 60, head), (255, 255, 255), alpha)
    c.fill(box_sdf(0, head - 3, w, head), (0, head - 3, w, head), (72, 150, 236))
    draw_emblem(c, ox=26, oy=20, k=2.0)
    draw_text(c, "Keepwrite", 162, 86, 44, 6.0, (0, 0, 0), spacing=2.1, opacity=0.25)
    draw_text(c, "Keepwrite", 160, 83, 44, 6.0, vertical_gradient(39, 83, (255, 255, 255), (196, 218, 250)),
              spacing=2.1)
    draw_text(c, "Version 1.1", 163, 116, 12, 1.8, (170, 202, 246), spacing=2.5)

    body = 190
    draw_text(c, "Keepwrite keeps the earlier versions of your documents.", 40, body, 10.5, 1.6, INK,
              spacing=2.3)
    draw_text(c, "Drop a document on its window: from then on every version you save is kept.",
              40, body + 19, 8, 1.2, (80, 88, 108), spacing=2.5)
    feature(c, associated_icon, 40, 226, "Open, print or copy any version",
            "Each one is rebuilt as an ordinary file, next to its document.")
    feature(c, plus_icon, 40, 263, "Compact archives",
            "The newest version is kept in full, the older ones as their changes.")
    feature(c, app_icon, 40, 300, "Always watching",
            "Works in the background while you work, and never gets in the way.")

    c.fill(box_sdf(24, 344, w - 24, 345), (24, 344, w - 24, 345), (208, 212, 222))
    c.fill(box_sdf(24, 345, w - 24, 346), (24, 345, w - 24, 346), (255, 255, 255))
    draw_text(c, "Copyright \u00a9 Tallow Systems. All rights reserved.", 40, 372, 8, 1.2, (96, 102, 120),
              spacing=2.5)
    hint = "Click anywhere to close."
    draw_text(c, hint, w - 40 - text_width(hint, 8, 2.5), 372, 8, 1.2, (140, 146, 160), spacing=2.5)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, draw in ICONS.items():
        write_ico(os.path.join(out, name), [draw(32), draw(16)])
    write_bmp(os.path.join(out, "logo.bmp"), logo())
    write_bmp(os.path.join(out, "busy.bmp"), busy_strip())
    write_bmp(os.path.join(out, "about.bmp"), about())


if __name__ == "__main__":
    main()
