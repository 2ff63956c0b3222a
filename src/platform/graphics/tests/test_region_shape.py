"""SetWindowRgn on a real X server: the window's bounding shape follows the
region, reaches the server without any further drawing, an empty region
leaves nothing of the window, and no region gives the full rectangle back.
The probe program (RegionShapeProbe.cpp) shapes its window once."""

import os
import unittest

import xharness

W, H = 200, 100


def pixels(rects):
    """The window pixels that (x, y, width, height) rectangles cover."""
    covered = set()
    for x, y, w, h in rects:
        for py in range(max(y, 0), min(y + h, H)):
            for px in range(max(x, 0), min(x + w, W)):
                covered.add((px, py))
    return covered


FULL = pixels([(0, 0, W, H)])
DONUT = FULL - pixels([(50, 25, 100, 50)])


class RegionShapeTest(unittest.TestCase):
    def test_shapes_reach_the_server(self):
        probe = os.environ["GLYPHORA_REGION_PROBE"]
        with xharness.Session() as s:
            for shape, expected in (("donut", DONUT), ("empty", set()), ("cleared", FULL)):
                with self.subTest(shape=shape):
                    proc = s.spawn("probe-" + shape, [probe, shape], env=dict(s.env, QT_QPA_PLATFORM="xcb"))
                    app = xharness.App(s, proc)
                    win = app.wait_window("Region probe " + shape)
                    try:
                        xharness.wait_for(lambda: pixels(app.shape_rectangles(win)) == expected, 10,
                                          f"the {shape} shape on the server")
                    except xharness.HarnessError as e:
                        self.fail(f"{e}: {app.shape_rectangles(win)}\n{s.log('probe-' + shape)}")
                    self.assertIsNone(proc.poll(), s.log("probe-" + shape))


if __name__ == "__main__":
    unittest.main()
