// What the chart view's files share: the degree sign, the navigation angle unit, the pixel
// clamp of the projection and the view's fonts.
#pragma once

#include "model/Angles.h"

#include <algorithm>

namespace chartview {

inline constexpr char kDegree[] = "\xC2\xB0";
inline constexpr double kDegToRad = angles::kNavDegToRad;

// A pixel coordinate from a projected value: far-off points stay far off without leaving the
// range of an int.
inline int Pixel(double v) {
  if (!(v == v)) return 0;
  return (int)std::max(-1.0e8, std::min(1.0e8, v));
}

enum { kFontPortName, kFontInfoName, kFontInfoRow, kFontMeasure, kFontCount };

}  // namespace chartview
