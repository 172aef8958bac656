#pragma once
// Rectangles of the 640x350 picture in pixels: where the picture changed, or what a
// front end redraws.
#include <algorithm>
#include <array>
#include <cstddef>

namespace gamepack {

// A rectangle, its right and bottom edges left out.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    long area() const { return empty() ? 0 : long{right - left} * (bottom - top); }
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
    bool operator==(const Box&) const = default;
};

// A few boxes that cover every pixel added. Boxes that come near each other become
// one; when there are as many as it keeps, a box far from them all joins the one it
// grows least, so changes far apart (a status line, a mark on a board) stay apart.
class Region {
  public:
    static constexpr size_t kMaxBoxes = 4;
    static constexpr int kNear = 8;  // pixels between boxes that still become one

    bool empty() const { return count_ == 0; }
    const Box* begin() const { return boxes_.data(); }
    const Box* end() const { return boxes_.data() + count_; }
    size_t size() const { return count_; }
    bool contains(int x, int y) const {
        return std::any_of(begin(), end(), [&](const Box& b) { return b.contains(x, y); });
    }
    // One box covering them all.
    Box bounds() const {
        Box all;
        for (const Box& b : *this) all.add(b);
        return all;
    }

    void add_pixel(int x, int y) {
        if (count_ > 0 && boxes_[last_].contains(x, y)) return;
        add(Box{x, y, x + 1, y + 1});
    }
    void add(const Box& box) {
        if (box.empty()) return;
        for (size_t i = 0; i < count_; ++i)
            if (near(boxes_[i], box)) {
                boxes_[i].add(box);
                settle(i);
                return;
            }
        if (count_ < kMaxBoxes) {
            boxes_[count_] = box;
            last_ = count_++;
            return;
        }
        size_t best = 0;
        long growth = -1;
        for (size_t i = 0; i < count_; ++i) {
            Box joined = boxes_[i];
            joined.add(box);
            const long g = joined.area() - boxes_[i].area();
            if (growth < 0 || g < growth) growth = g, best = i;
        }
        boxes_[best].add(box);
        settle(best);
    }

  private:
    static bool near(const Box& a, const Box& b) {
        return a.left - kNear <= b.right && b.left <= a.right + kNear &&
               a.top - kNear <= b.bottom && b.top <= a.bottom + kNear;
    }
    // Box i grew: the others it came near join it.
    void settle(size_t i) {
        for (size_t j = 0; j < count_;) {
            if (j == i || !near(boxes_[i], boxes_[j])) {
                ++j;
                continue;
            }
            boxes_[i].add(boxes_[j]);
            boxes_[j] = boxes_[--count_];
            if (i == count_) i = j;
            j = 0;
        }
        last_ = i;
    }

    std::array<Box, kMaxBoxes> boxes_{};
    size_t count_ = 0;
    size_t last_ = 0;  // the box added to last
};

}  // namespace gamepack
