#pragma once
// A rectangle: left, top, right, bottom, with right and bottom exclusive; in cells or pixels.
#include <algorithm>
#include <cstdint>

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int32_t l, int32_t t, int32_t r, int32_t b)
        : left(l), top(t), right(r), bottom(b) {}

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    constexpr bool operator==(const Rect&) const = default;

    // The common part; empty rectangles stay empty.
    constexpr Rect Intersect(const Rect& o) const {
        Rect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom));
        return r.IsEmpty() ? Rect() : r;
    }
    // The smallest rectangle that holds both; an empty one adds nothing.
    constexpr Rect Union(const Rect& o) const {
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return Rect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                    std::max(bottom, o.bottom));
    }
    constexpr Rect Inflated(int32_t d) const {
        return Rect(left - d, top - d, right + d, bottom + d);
    }
    constexpr Rect Offset(int32_t dx, int32_t dy) const {
        return Rect(left + dx, top + dy, right + dx, bottom + dy);
    }
};
