#pragma once

#include "Chart.h"

class QPainter;

namespace tw {

// Draws a chart into `size` at the painter's origin: the plot area's grey,
// the area fill and line clipped to it, the axes with their ticks, labels
// and titles, the symbols and the title.
void paintChart(QPainter& painter, const Chart& chart, QSizeF size);

} // namespace tw
