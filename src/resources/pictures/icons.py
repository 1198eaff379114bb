"""The program's icons, each drawn for 16 and 32 pixels on its own pixel grid."""

from raster import Canvas, box_sdf, circle_sdf, polygon_sdf, strokes_sdf, vertical_gradient
from emblem import BACK_EDGE, BACK_FILL, EDGE, draw_badge, draw_page

WHITE = (255, 255, 255)
LINE = (140, 156, 192)
GREY_LINE = (160, 160, 168)


def paper(y0, y1):
    return vertical_gradient(y0, y1, (255, 255, 255), (232, 236, 245))


def lines(c, rows, color):
    for y, x0, x1 in rows:
        c.fill(box_sdf(x0, y, x1, y + 1), (x0, y, x1, y + 1), color)


def app_icon(size):
    """Icon 101: the emblem."""
    c = Canvas(size, size)
    if size == 16:
        draw_page(c, 2, 1, 12, 15, 4, paper(1, 15), EDGE)
        lines(c, [(6, 4, 8), (8, 4, 10), (10, 4, 7)], LINE)
        draw_badge(c, 11.5, 11.5, 4.5, 0.9, hands=False)
    else:
        draw_page(c, 9, 2, 28, 24, 5, BACK_FILL, BACK_EDGE)
        draw_page(c, 4, 6, 23, 29, 6, paper(6, 29), EDGE)
        lines(c, [(12, 8, 15), (15, 8, 19), (18, 8, 18), (21, 8, 14)], LINE)
        draw_badge(c, 23.5, 23.5, 7.5, 1.0)
    return c


def document(size, rows, line_color):
    c = Canvas(size, size)
    if size == 16:
        draw_page(c, 2, 0, 14, 16, 4, paper(0, 16), EDGE)
    else:
        draw_page(c, 5, 1, 27, 31, 7, paper(1, 31), EDGE)
    lines(c, rows, line_color)
    return c


def window_glyph(c, x0, y0, x1, y1, title):
    """A small application window: frame, blue title bar, white client area."""
    c.fill(box_sdf(x0, y0, x1, y1), (x0, y0, x1, y1), (32, 40, 72))
    c.fill(box_sdf(x0 + 1, y0 + 1, x1 - 1, y0 + 1 + title), (x0, y0, x1, y0 + 1 + title),
           vertical_gradient(y0, y0 + title, (70, 130, 225), (24, 70, 170)))
    c.fill(box_sdf(x0 + 1, y0 + 1 + title, x1 - 1, y1 - 1), (x0, y0, x1, y1), WHITE)


def associated_icon(size):
    """Icon 108: a document whose type has an application."""
    if size == 16:
        c = document(16, [(5, 4, 10), (7, 4, 11), (9, 4, 7)], LINE)
        window_glyph(c, 7, 9, 16, 16, 2)
    else:
        c = document(32, [(9, 9, 19), (12, 9, 22), (15, 9, 21), (18, 9, 15)], LINE)
        window_glyph(c, 14, 17, 31, 31, 3)
        lines(c, [(24, 17, 27), (27, 17, 24)], (150, 170, 210))
    return c


def unassociated_icon(size):
    """Icon 109: a plain document."""
    if size == 16:
        return document(16, [(5, 4, 10), (7, 4, 12), (9, 4, 12), (11, 4, 9)], GREY_LINE)
    return document(32, [(9, 9, 19), (12, 9, 23), (15, 9, 23), (18, 9, 23), (21, 9, 23), (24, 9, 17)], GREY_LINE)


def program_icon(size):
    """Icon 110: a program that brings no icon of its own."""
    c = Canvas(size, size)
    if size == 16:
        window_glyph(c, 0, 2, 16, 14, 3)
        for x in (12, 10):
            c.fill(box_sdf(x, 3, x + 1, 4), (x, 3, x + 1, 4), WHITE)
    else:
        window_glyph(c, 1, 4, 31, 28, 5)
        for x in (26, 23, 20):
            c.fill(box_sdf(x, 6, x + 2, 8), (x, 6, x + 2, 8), WHITE)
        c.fill(box_sdf(4, 13, 28, 25), (4, 13, 28, 25), (228, 232, 240))
        lines(c, [(15, 6, 18), (18, 6, 24), (21, 6, 15)], (150, 160, 180))
    return c


def plus_icon(size):
    """Icon 115: the small plus sign of a stored version."""
    c = Canvas(size, size)
    k = size / 16.0
    a, b, t0, t1 = 3 * k, 13 * k, 6 * k, 10 * k
    arms = [(t0, a, t1, b), (a, t0, b, t1)]
    for x0, y0, x1, y1 in arms:
        c.fill(box_sdf(x0, y0, x1, y1, 0.8 * k), (x0, y0, x1, y1), (22, 70, 150))
    fill = vertical_gradient(a, b, (110, 176, 250), (34, 104, 206))
    e = 1.0 * k
    for x0, y0, x1, y1 in arms:
        c.fill(box_sdf(x0 + e, y0 + e, x1 - e, y1 - e, 0.4 * k), (x0, y0, x1, y1), fill)
    return c


def warning_icon(size):
    """Icon 116: a yellow warning triangle."""
    c = Canvas(size, size)
    k = size / 16.0
    outer = [(8 * k, 0.6 * k), (15.6 * k, 14.8 * k), (0.4 * k, 14.8 * k)]
    c.fill(polygon_sdf(outer), (0, 0, size, size), (112, 76, 0))
    inner = [(8 * k, 2.6 * k), (14.0 * k, 13.8 * k), (2.0 * k, 13.8 * k)]
    c.fill(polygon_sdf(inner), (0, 0, size, size), vertical_gradient(2 * k, 14 * k, (255, 232, 96), (244, 178, 16)))
    c.fill(strokes_sdf([(8 * k, 5.6 * k, 8 * k, 9.4 * k)], 1.9 * k), (0, 0, size, size), (20, 16, 8))
    c.fill(circle_sdf(8 * k, 11.8 * k, 1.05 * k), (0, 0, size, size), (20, 16, 8))
    return c


ICONS = {
    "keepwrite.ico": app_icon,
    "docassoc.ico": associated_icon,
    "docplain.ico": unassociated_icon,
    "program.ico": program_icon,
    "version.ico": plus_icon,
    "warning.ico": warning_icon,
}
