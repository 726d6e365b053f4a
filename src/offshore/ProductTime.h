#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tw {

// The issue time of an NWS text product, from its header line
// "241 PM EST Thu Nov 6 2025", as a UTC instant. None when no line in the
// first twenty reads so, or its time zone is not a US one.
[[nodiscard]] std::optional<QDateTime> productIssueTime(const QString& text);

} // namespace tw
