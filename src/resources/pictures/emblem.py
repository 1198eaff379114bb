"""The Keepwrite emblem: a document in front of an older one, with a history
badge. Drawn in the logo's pixel grid; other sizes scale it."""

from raster import box_sdf, circle_sdf, polygon_sdf, polyline, arc_points, strokes_sdf, vertical_gradient

EDGE = (60, 72, 104)
BACK_FILL = (204, 216, 240)
BACK_EDGE = (80, 98, 146)
LINE = (146, 160, 194)
CARET = (30, 110, 230)
BADGE_TOP, BADGE_BOTTOM, BADGE_EDGE = (84, 154, 236), (26, 82, 176), (18, 50, 118)

# Text lines of the front page in logo pixels: (y, x from, x to). The last
# three lie in the busy indicator's area and are the ones it writes.
STATIC_LINES = [(16, 19, 31), (20, 19, 37), (24, 19, 35)]
WRITTEN_LINES = [(28, 19, 37), (32, 19, 37), (36, 19, 30)]
BUSY_AREA = (19, 27, 20, 12)  # x, y, width, height in the logo


def page_outline(x0, y0, x1, y1, fold):
    return [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]


def draw_page(c, x0, y0, x1, y1, fold, fill, edge, k=1.0):
    """A sheet with its top right corner folded over; `k` scales the edge."""
    c.fill(polygon_sdf(page_outline(x0, y0, x1, y1, fold)), (x0, y0, x1, y1), edge)
    e = 1.0 * k
    inner = page_outline(x0 + e, y0 + e, x1 - e, y1 - e, fold - 0.41 * e)
    c.fill(polygon_sdf(inner), (x0, y0, x1, y1), fill if callable(fill) else fill)
    flap = [(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]
    c.fill(polygon_sdf(flap), (x1 - fold, y0, x1, y0 + fold), edge)
    f = 1.0 * k
    flap_in = [(x1 - fold + f, y0 + 2.4 * f), (x1 - fold + f, y0 + fold - f), (x1 - 2.4 * f, y0 + fold - f)]
    c.fill(polygon_sdf(flap_in), (x1 - fold, y0, x1, y0 + fold), (236, 240, 250))


def draw_badge(c, cx, cy, r, k=1.0, hands=True):
    """The history badge: a blue disc with a circling arrow and clock hands."""
    c.fill(circle_sdf(cx, cy, r), (cx - r, cy - r, cx + r, cy + r), BADGE_EDGE)
    c.fill(circle_sdf(cx, cy, r - 1.0 * k), (cx - r, cy - r, cx + r, cy + r),
           vertical_gradient(cy - r, cy + r, BADGE_TOP, BADGE_BOTTOM))
    # A soft shine across the upper half.
    shine = box_sdf(cx - r * 0.7, cy - r * 0.85, cx + r * 0.7, cy - r * 0.05, r * 0.4)
    c.fill(shine, (cx - r, cy - r, cx + r, cy), (255, 255, 255), 0.18)
    white = (255, 255, 255)
    if r < 6:
        # Too small for the arrow: the clock hands alone.
        c.fill(strokes_sdf([(cx - 0.5, cy - 0.5, cx - 0.5, cy - r * 0.62), (cx - 0.5, cy - 0.5, cx + r * 0.45, cy - 0.5)],
                           1.0), (cx - r, cy - r, cx + r, cy + r), white)
        return
    ring_r, width = r * 0.58, max(1.2, r * 0.17)
    arc = arc_points(cx, cy, ring_r, ring_r, 110, 400)
    c.fill(strokes_sdf(polyline(arc), width), (cx - r, cy - r, cx + r, cy + r), white)
    # Arrowhead at the start of the arc, pointing along it (anticlockwise).
    ax, ay = arc[0]
    head = r * 0.32
    tip = (ax - head * 1.05, ay + head * 0.15)
    c.fill(polygon_sdf([(ax + head * 0.55, ay - head * 0.75), tip, (ax + head * 0.45, ay + head * 0.95)]),
           (cx - r, cy - r, cx + r, cy + r), white)
    if hands:
        hw = max(1.0, r * 0.13)
        c.fill(strokes_sdf([(cx, cy, cx, cy - ring_r * 0.62), (cx, cy, cx + ring_r * 0.5, cy)], hw),
               (cx - r, cy - r, cx + r, cy + r), white)


def draw_lines(c, lines, k, ox, oy, written=None, caret=False):
    """Text lines 2 pixels high; `written` cuts them after that many pixels."""
    left = written
    head = None
    for y, x0, x1 in lines:
        length = x1 - x0
        if left is not None:
            length = max(0, min(length, left))
            left -= x1 - x0
        if length > 0:
            c.fill(box_sdf(ox + x0 * k, oy + y * k, ox + (x0 + length) * k, oy + (y + 2) * k),
                   (ox + x0 * k, oy + y * k, ox + x1 * k, oy + (y + 2) * k), LINE)
        if head is None and (written is not None and length < x1 - x0):
            head = (x0 + length, y)
    if caret and head is not None:
        x, y = head
        c.fill(box_sdf(ox + x * k, oy + (y - 1) * k, ox + (x + 2) * k, oy + (y + 3) * k),
               (ox + x * k, oy + (y - 1) * k, ox + (x + 2) * k, oy + (y + 3) * k), CARET)


def draw_emblem(c, ox=0.0, oy=0.0, k=1.0, written=None, shadow=True):
    """The emblem at offset (ox, oy) and scale k, in logo pixels when k is 1.
    `written`: pixels of the busy lines written so far (None: all, at rest)."""
    def P(x, y):
        return ox + x * k, oy + y * k
    if shadow:
        back = polygon_sdf([P(20, 3), P(43, 3), P(50, 10), P(50, 47), P(20, 47)])
        c.shadow(back, (*P(20, 3), *P(50, 47)), max(1, int(2 * k)), 0.25, (1.5 * k, 2 * k))
        front = polygon_sdf([P(11, 9), P(34, 9), P(43, 18), P(43, 55), P(11, 55)])
        c.shadow(front, (*P(11, 9), *P(43, 55)), max(1, int(2 * k)), 0.35, (2 * k, 2.5 * k))
    draw_page(c, *P(20, 3), *P(50, 47), 7 * k, BACK_FILL, BACK_EDGE, k)
    paper = vertical_gradient(oy + 9 * k, oy + 55 * k, (255, 255, 255), (234, 238, 247))
    draw_page(c, *P(11, 9), *P(43, 55), 9 * k, paper, EDGE, k)
    draw_lines(c, STATIC_LINES, k, ox, oy)
    total = sum(x1 - x0 for _, x0, x1 in WRITTEN_LINES)
    draw_lines(c, WRITTEN_LINES, k, ox, oy, total if written is None else written, caret=written is not None)
    if shadow:
        c.shadow(circle_sdf(*P(46, 48), 9.5 * k), (*P(36.5, 38.5), *P(55.5, 57.5)), max(1, int(1.5 * k)),
                 0.35, (1 * k, 1.5 * k))
    draw_badge(c, *P(46, 48), 9.5 * k, k)


def written_for_frame(frame, frames=9):
    """Busy frames 0 to frames-2 write the lines in; the last frame is the rest picture."""
    if frame >= frames - 1:
        return None
    total = sum(x1 - x0 for _, x0, x1 in WRITTEN_LINES)
    return round(total * frame / float(frames - 1))
