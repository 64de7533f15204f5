/*
 * Plain integer rectangle and point values, compared field by field and printable to a stream.
 */
#pragma once

#include <ostream>

// A rectangle in pixels, given by its top-left corner and its size.
struct CRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  // One past the last column: x 10 and width 5 give 15, while the last column is 14.
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool operator==(const CRect&) const = default;
};

struct CPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CPoint&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const CRect& r) {
  return os << '(' << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ')';
}
inline std::ostream& operator<<(std::ostream& os, const CPoint& p) {
  return os << '(' << p.x << ", " << p.y << ')';
}
