#pragma once
// A rectangle of the 640x350 picture in pixels, its right and bottom edges left out:
// where the picture changed, or what a front end redraws.
#include <algorithm>

namespace gamepack {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Grows to cover `other` as well.
    void add(const Box& other) {
        if (other.empty()) return;
        if (empty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
    void add_pixel(int x, int y) { add(Box{x, y, x + 1, y + 1}); }
    bool operator==(const Box&) const = default;
};

}  // namespace gamepack
