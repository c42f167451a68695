#!/usr/bin/env python3
"""Writes the launcher's icon for the hicolor theme: the picture of assets/make_icons.py (a white
fly on a black square with rounded corners) as PNGs of the usual sizes and as a scalable SVG drawn
from the same shapes. The output depends only on the shapes, so two runs give the same bytes.

Usage: make_linux_icons.py OUTPUT_DIR ICON_NAME
Writes OUTPUT_DIR/NxN/apps/ICON_NAME.png and OUTPUT_DIR/scalable/apps/ICON_NAME.svg.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
import make_fly_png as fly  # noqa: E402
import make_icons as icons  # noqa: E402

PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
SVG_SIDE = 128


def svg_text():
    """The icon as SVG: the fly's ellipses and round-capped legs in white over the rounded square."""
    n = float(SVG_SIDE)
    x0, y0, x1, y1 = fly.EXTENT
    ext_w, ext_h = x1 + 1 - x0, y1 + 1 - y0
    scale = icons.FLY_SHARE * n / max(ext_w, ext_h)
    dx = n / 2.0 - (x0 + ext_w / 2.0) * scale
    dy = n / 2.0 - (y0 + ext_h / 2.0) * scale
    shapes = fly.scaled(fly.fly_shapes(), scale, dx, dy)
    f = "{:.3f}".format
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (SVG_SIDE, SVG_SIDE, SVG_SIDE, SVG_SIDE),
           '<rect width="%d" height="%d" rx="%s" fill="#000"/>' % (SVG_SIDE, SVG_SIDE, f(icons.CORNER * n)),
           '<g fill="#fff" stroke="#fff" stroke-linecap="round">']
    for s in shapes:
        if s[0] == "ellipse":
            _, cx, cy, rx, ry, ax, ay = s
            angle = math.degrees(math.atan2(ay, ax))
            out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" stroke="none" transform="rotate(%s %s %s)"/>'
                       % (f(cx), f(cy), f(rx), f(ry), f(angle), f(cx), f(cy)))
        else:
            _, ax0, ay0, ax1, ay1, r = s
            out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="%s"/>'
                       % (f(ax0), f(ay0), f(ax1), f(ay1), f(2 * r)))
    out += ["</g>", "</svg>", ""]
    return "\n".join(out)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    outdir, name = sys.argv[1], sys.argv[2]
    for n in PNG_SIZES:
        write(os.path.join(outdir, "%dx%d" % (n, n), "apps", name + ".png"), icons.png_image(n))
    write(os.path.join(outdir, "scalable", "apps", name + ".svg"), svg_text().encode())
    return 0


if __name__ == "__main__":
    sys.exit(main())
