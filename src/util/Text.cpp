/*
 * Reads leading numbers from text and cleans outside text for display. leadingNumber finds the
 * numeric prefix by hand and hands only that prefix to from_chars, and leadingInteger bounds its
 * result. plainText walks the UTF-16 units one at a time, and plainTexts applies it to each text
 * of a list.
 */
#include "Text.h"

#include <charconv>

namespace tw {

bool isSevenBitAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

double leadingNumber(const QString& text)
{
    // toLatin1 turns characters outside Latin-1 into '?', which ends the scan like any other
    // character that is not part of a number.
    const QByteArray s = text.toLatin1();
    qsizetype i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const qsizetype digitsFrom = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    // A sign alone or a lone point, as in "-" or ".", is no number and gives 0.
    if (i == digitsFrom || (i == digitsFrom + 1 && s[digitsFrom] == '.')) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const qsizetype expDigits = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        // An 'e' with no digits after it is left out of the number, so "3e" reads 3.
        if (j > expDigits) i = j;
    }
    QByteArray number = s.mid(start, i - start);
    // from_chars takes a leading '-' but not a '+', so the plus is dropped: "+2.5" reads 2.5.
    if (number.startsWith('+')) number.remove(0, 1);
    double v = 0;
    std::from_chars(number.constData(), number.constData() + number.size(), v);
    return v;
}

qint64 leadingInteger(const QString& text)
{
    const double d = leadingNumber(text);
    // The negated test also sends NaN to 0, and the ±10^12 bound keeps the cast defined.
    if (!(d > -1e12 && d < 1e12)) return 0;
    return qint64(d);
}

namespace {

// Marks that change the direction of the text around them: embeddings and
// overrides, isolates, the directional marks.
bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// Whitespace that breaks or shifts a line where one line is wanted.
bool isLineSpace(char16_t c)
{
    return isLineBreak(c) || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x85;
}

} // namespace

QString plainText(const QString& text, TextLines lines)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // With Many, every break character is kept as received, CR LF included; only One reaches
        // the skip of a CR before an LF.
        if (lines == TextLines::Many && isLineBreak(c)) {
            out += text.at(i);
        } else if (isLineSpace(c)) {
            // One space keeps the words on either side apart; CR LF is one break.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') continue;
            out += QLatin1Char(' ');
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || isBidiControl(c)) {
            continue;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

QStringList plainTexts(const QStringList& texts, TextLines lines)
{
    QStringList out;
    out.reserve(texts.size());
    for (const QString& t : texts) out << plainText(t, lines);
    return out;
}

} // namespace tw
