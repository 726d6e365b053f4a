#pragma once

#include "PeriodIconArt.h"

#include <QImage>
#include <QSize>

namespace tw {

// The icon at `size` (86 × 86 when not valid; a missing side follows the
// other), filled edge to edge. Safe on any thread.
[[nodiscard]] QImage drawPeriodIcon(const PeriodIconArt& icon, QSize size);

} // namespace tw
