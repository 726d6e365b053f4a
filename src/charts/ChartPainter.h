#pragma once

#include "Chart.h"
#include "platform/Palette.h"

#include <QFont>

class QPainter;

namespace tw {

// The charts' face at `size` logical pixels (the window's unit).
[[nodiscard]] QFont chartFont(double size, bool bold = false);

// Measures a text as the tick labels are drawn.
[[nodiscard]] TextMeasure tickLabelMeasure();

// Draws a chart into `size` at the painter's origin: the plot area's grey,
// the area fill and line clipped to it, the axes with their ticks, labels
// and titles, the symbols and the title, in the palette's colours.
void paintChart(QPainter& painter, const Chart& chart, QSizeF size, const Palette& palette = {});

} // namespace tw
