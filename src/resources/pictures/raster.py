"""A small raster canvas: shapes by signed distance with smooth edges, soft
shadows, and writers for BMP (24-bit) and ICO (32-bit with mask) files.
Standard library only, so the pictures can be made anywhere."""

import math
import struct


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    """Straight (not premultiplied) RGBA in floats, rows from the top."""

    def __init__(self, width, height, background=None):
        self.w, self.h = width, height
        n = width * height
        if background is None:
            self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
        else:
            self.r = [float(background[0])] * n
            self.g = [float(background[1])] * n
            self.b = [float(background[2])] * n
            self.a = [1.0] * n

    def blend(self, i, color, alpha):
        if alpha <= 0.0:
            return
        da = self.a[i]
        oa = alpha + da * (1.0 - alpha)
        k = da * (1.0 - alpha)
        self.r[i] = (color[0] * alpha + self.r[i] * k) / oa
        self.g[i] = (color[1] * alpha + self.g[i] * k) / oa
        self.b[i] = (color[2] * alpha + self.b[i] * k) / oa
        self.a[i] = oa

    def fill(self, sdf, box, paint, opacity=1.0):
        """Paints where sdf(x, y) < 0; `paint` is a colour or a function of (x, y)."""
        x0, y0, x1, y1 = box
        x0, y0 = max(0, int(math.floor(x0)) - 1), max(0, int(math.floor(y0)) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        solid = not callable(paint)
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                cx = x + 0.5
                cover = clamp(0.5 - sdf(cx, cy))
                if cover > 0.0:
                    self.blend(row + x, paint if solid else paint(cx, cy), cover * opacity)

    def pixel(self, x, y, color, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.blend(y * self.w + x, color, alpha)

    def shadow(self, sdf, box, radius, opacity, offset=(0, 0), color=(0, 0, 0)):
        """A soft shadow of a shape: its coverage blurred by three box passes."""
        pad = radius * 3 + 2
        x0, y0 = int(box[0] + offset[0] - pad), int(box[1] + offset[1] - pad)
        x1, y1 = int(box[2] + offset[0] + pad), int(box[3] + offset[1] + pad)
        w, h = x1 - x0, y1 - y0
        layer = [0.0] * (w * h)
        for y in range(h):
            for x in range(w):
                px, py = x0 + x + 0.5 - offset[0], y0 + y + 0.5 - offset[1]
                layer[y * w + x] = clamp(0.5 - sdf(px, py))
        for _ in range(3):
            layer = _box_blur(layer, w, h, radius)
        for y in range(h):
            for x in range(w):
                v = layer[y * w + x] * opacity
                if v > 0.002:
                    self.pixel(x0 + x, y0 + y, color, v)

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                s, d = (y + j) * self.w + x + i, j * w + i
                out.r[d], out.g[d], out.b[d], out.a[d] = self.r[s], self.g[s], self.b[s], self.a[s]
        return out

    def paste(self, other, x, y):
        for j in range(other.h):
            for i in range(other.w):
                s = j * other.w + i
                self.pixel(x + i, y + j, (other.r[s], other.g[s], other.b[s]), other.a[s])

    def rgb(self, i):
        return tuple(int(round(clamp(c[i], 0, 255))) for c in (self.r, self.g, self.b))


def _box_blur(src, w, h, r):
    def one_axis(data, count, length, index):
        out = [0.0] * len(data)
        for line in range(count):
            acc, n = 0.0, 2 * r + 1
            vals = [data[index(line, k)] for k in range(length)]
            acc = sum(vals[0:min(r + 1, length)])
            for k in range(length):
                out[index(line, k)] = acc / n
                add, sub = k + r + 1, k - r
                if add < length:
                    acc += vals[add]
                if sub >= 0:
                    acc -= vals[sub]
        return out

    tmp = one_axis(src, h, w, lambda line, k: line * w + k)
    return one_axis(tmp, w, h, lambda line, k: k * w + line)


# Signed distances, in pixels; negative inside.

def box_sdf(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return f


def circle_sdf(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring_sdf(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2.0


def polygon_sdf(points):
    n = len(points)

    def f(x, y):
        d, inside = float("inf"), False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            d = min(d, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    return f


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp(((x - ax) * dx + (y - ay) * dy) / length2)
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def strokes_sdf(segments, width):
    """Round-capped strokes along segments (ax, ay, bx, by)."""
    half = width / 2.0

    def f(x, y):
        return min(_segment_distance(x, y, *s) for s in segments) - half
    return f


def union(*sdfs):
    return lambda x, y: min(f(x, y) for f in sdfs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def arc_points(cx, cy, rx, ry, a0, a1, steps=None):
    """Points along an elliptic arc, angles in degrees, y growing downwards."""
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 10))
    out = []
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


def polyline(points):
    return [(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]) for i in range(len(points) - 1)]


def vertical_gradient(y0, y1, top, bottom):
    return lambda x, y: mix(top, bottom, clamp((y - y0) / float(y1 - y0)))


# Files

def write_bmp(path, canvas):
    row = (canvas.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        line = bytearray()
        for x in range(canvas.w):
            r, g, b = canvas.rgb(y * canvas.w + x)
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def _icon_image(canvas):
    w, h = canvas.w, canvas.h
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            i = y * w + x
            r, g, b = canvas.rgb(i)
            xor += bytes((b, g, r, int(round(clamp(canvas.a[i]) * 255))))
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(w):
            # Pixels less than half covered are transparent where alpha is not honoured.
            if canvas.a[y * w + x] < 0.5:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_ico(path, canvases):
    images = [_icon_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, "wb") as f:
        f.write(out)
