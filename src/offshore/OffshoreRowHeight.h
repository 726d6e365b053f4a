#pragma once

#include <cmath>

namespace tw {

// The height of an offshore list row for a label laid out `labelHeight`
// points high: 17 x (ceil(h / 17) + 1) + 5, with h rounded to whole points,
// computed in single precision and truncated before the 5 is added.
inline int offshoreRowHeight(double labelHeight)
{
    const float h = std::round(float(labelHeight));
    const float rows = std::ceil(h / 17.0f) + 1.0f;
    return int(17.0f * rows) + 5;
}

// The width the row's label is laid out in: the view's width less 24 points.
inline constexpr double kOffshoreLabelInset = 24;

} // namespace tw
