#pragma once

#include <QByteArray>
#include <QString>

namespace tw {

// True when every byte is below 0x80.
[[nodiscard]] bool isSevenBitAscii(const QByteArray& bytes);

// The leading number of a text as a C-locale reader takes it (blanks, a
// sign, digits, a point, an exponent); 0 when the text starts otherwise.
[[nodiscard]] double leadingNumber(const QString& text);

// The same as a whole number (truncated); 0 when there is none or it is
// beyond +-10^12.
[[nodiscard]] qint64 leadingInteger(const QString& text);

} // namespace tw
