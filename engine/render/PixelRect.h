#pragma once

namespace engine {

// A rectangle of a picture's or the frame's pixels, [x0, x1) x [y0, y1), y from the bottom as GL counts.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace engine
