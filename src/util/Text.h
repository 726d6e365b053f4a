#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tw {

// True when every byte is below 0x80.
[[nodiscard]] bool isSevenBitAscii(const QByteArray& bytes);

enum class TextLines { One, Many };

// Outside text made fit for a title, a button, a row or an alert: control
// characters (C0, DEL, C1) and the marks that turn the direction of text
// (embeddings, overrides, isolates, U+200E/U+200F, U+061C) are removed;
// tabs and line breaks become a space, except that text of many lines keeps
// its line breaks. Everything else stays as received. Records keep what
// the services sent; this is for the moment a text is shown.
[[nodiscard]] QString plainText(const QString& text, TextLines lines = TextLines::One);
[[nodiscard]] QStringList plainTexts(const QStringList& texts, TextLines lines = TextLines::One);

// The leading number of a text as a C-locale reader takes it (blanks, a
// sign, digits, a point, an exponent); 0 when the text starts otherwise.
[[nodiscard]] double leadingNumber(const QString& text);

// The same as a whole number (truncated); 0 when there is none or it is
// beyond +-10^12.
[[nodiscard]] qint64 leadingInteger(const QString& text);

} // namespace tw
