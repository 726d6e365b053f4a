#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tw {

// The issue time of an NWS text product, from its header line
// "241 PM EST Thu Nov 6 2025", as a UTC instant. None when no line in the
// first twenty reads so, or its time zone is not a US one.
[[nodiscard]] std::optional<QDateTime> productIssueTime(const QString& text);

// The text of an NWS text product, as it came: valid UTF-8 with its header
// line (as above). None for anything else: an error page in HTML, a JSON
// document, bytes that are not text, a text without the header.
[[nodiscard]] std::optional<QString> readTextProduct(const QByteArray& body);

} // namespace tw
